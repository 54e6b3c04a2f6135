#pragma once

#include <cstddef>
#include <string>

namespace ravelmoor::win32 {

// Whether a folder exists, as the set-up dialog asks the system before it
// opens the file picker there: GetFileAttributesW answers for it and the
// answer carries the directory attribute. `folder` is UTF-8.
bool FolderExistsByAttributes(const std::string& folder);

// The longest name of a folder the system's open dialog can start in, in
// UTF-16 units: the dialog works within MAX_PATH and must still fit a file
// name after the folder, which leaves MAX_PATH - 12, as for a new folder.
// Wine's dialog crashes on a start folder of MAX_PATH - 1 or more.
inline constexpr std::size_t kLongestStartFolder = 260 - 12;

// Where the open dialog starts for a start folder (UTF-8) the set-up dialog
// chose: that folder, or where its name is too long, the nearest folder
// above it whose name is short enough; empty, for the dialog's own choice,
// when there is none.
std::wstring OpenDialogStartFolder(const std::string& folder);

}  // namespace ravelmoor::win32
