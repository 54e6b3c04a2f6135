#pragma once

#include <chrono>
#include <filesystem>

namespace ravelmoor::win32 {

// The file the settings folder's writers lock. A folder cannot be locked on
// Windows, so a small file beside the settings stands for it; the lock goes
// with the handle, so a writer that is killed never leaves it held.
std::filesystem::path FolderLockFilePath(const std::filesystem::path& folder);

// Renames `from` over `to`, trying again while `to` is open elsewhere
// without delete sharing (a reader in the middle of its read, a virus
// scanner, the search indexer) until `patience` has run out.
bool ReplaceFileRetrying(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::chrono::milliseconds patience);

}  // namespace ravelmoor::win32
