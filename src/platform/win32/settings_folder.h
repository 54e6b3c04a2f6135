#pragma once

#include <filesystem>

namespace ravelmoor::win32 {

// Where this user's RAVELMOOR.INI lives: Ravelmoor\RAVELMOOR.INI in the
// roaming application-data folder, as the system names it (the known
// folder, which also holds where a profile was moved to, and any name the
// user's account has). Where the system cannot say, the APPDATA variable;
// without that, the bare file name.
std::filesystem::path UserSettingsFilePath();

}  // namespace ravelmoor::win32
