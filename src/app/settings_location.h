#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace ravelmoor {

// Looks up an environment variable; empty when it is not set.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// Where RAVELMOOR.INI lives. The Windows directory that screen savers once
// used is not writable for users on current Windows, so every platform keeps
// the file in the user's own configuration folder:
//   Linux:   $XDG_CONFIG_HOME/ravelmoor/RAVELMOOR.INI (default ~/.config/ravelmoor/)
//   Windows: %APPDATA%\Ravelmoor\RAVELMOOR.INI
std::filesystem::path SettingsFilePath();

std::filesystem::path LinuxSettingsFilePath(const EnvironmentLookup& env);
std::filesystem::path WindowsSettingsFilePath(const EnvironmentLookup& env);

}  // namespace ravelmoor
