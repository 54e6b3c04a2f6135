/*
 * Checks where the settings file is placed, with a map in place of the process environment so that
 * no real variable can sway a result. Each expectation builds a lookup with Env, hands it to the
 * Linux or Windows function and compares the whole path.
 */
#include "app/settings_location.h"

#include <gtest/gtest.h>

#include <map>

namespace ravelmoor {
namespace {

// The lambda holds its own copy of the map, so the lookup outlives the temporary passed in. An
// absent name gives an empty string, just like a variable set to nothing.
EnvironmentLookup Env(std::map<std::string, std::string> vars) {
    return [vars](const char* name) {
        const auto it = vars.find(name);
        return it == vars.end() ? std::string() : it->second;
    };
}

#if !defined(_WIN32)
// Paths such as "/cfg" are absolute only where there are no drive letters.
TEST(SettingsLocation, LinuxFollowsXdgConfigHome) {
    EXPECT_EQ(LinuxSettingsFilePath(Env({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}})),
              std::filesystem::path("/cfg/ravelmoor/RAVELMOOR.INI"));
    EXPECT_EQ(LinuxSettingsFilePath(Env({{"HOME", "/home/u"}})),
              std::filesystem::path("/home/u/.config/ravelmoor/RAVELMOOR.INI"));
    // A relative XDG_CONFIG_HOME is not valid and is passed over.
    EXPECT_EQ(LinuxSettingsFilePath(Env({{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/home/u"}})),
              std::filesystem::path("/home/u/.config/ravelmoor/RAVELMOOR.INI"));
    // With neither variable set, the bare file name is left, which is a relative path.
    EXPECT_EQ(LinuxSettingsFilePath(Env({})), std::filesystem::path("RAVELMOOR.INI"));
}
#endif

TEST(SettingsLocation, WindowsUsesTheUsersApplicationData) {
    EXPECT_EQ(WindowsSettingsFilePath(Env({{"APPDATA", "C:/Users/u/AppData/Roaming"}})),
              std::filesystem::path("C:/Users/u/AppData/Roaming") / "Ravelmoor" / "RAVELMOOR.INI");
    EXPECT_EQ(WindowsSettingsFilePath(Env({})), std::filesystem::path("RAVELMOOR.INI"));
}

}  // namespace
}  // namespace ravelmoor
