#pragma once

#include <filesystem>
#include <string_view>

namespace ravelmoor {

// The few file operations that the settings file needs and the standard
// library does not offer. Each platform folder implements them.

// Holds an exclusive advisory lock for one folder's settings writes while it
// lives, so two processes never interleave a read-modify-write.
class FolderWriteLock {
public:
    explicit FolderWriteLock(const std::filesystem::path& folder);
    ~FolderWriteLock();
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

    bool Held() const { return handle_ != kNoHandle; }

private:
    static constexpr long long kNoHandle = -1;
    long long handle_ = kNoHandle;
};

// Writes the bytes to a new file and forces them to the disk before it
// returns true.
bool WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes);

// Puts `from` in place of `to` in one step: a reader sees the old file or
// the new one, never a mix.
bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace ravelmoor
