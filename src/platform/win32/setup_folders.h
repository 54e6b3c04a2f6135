#pragma once

#include <string>

namespace ravelmoor::win32 {

// Whether a folder exists, as the set-up dialog asks the system before it
// opens the file picker there: GetFileAttributesW answers for it and the
// answer carries the directory attribute. `folder` is UTF-8.
bool FolderExistsByAttributes(const std::string& folder);

}  // namespace ravelmoor::win32
