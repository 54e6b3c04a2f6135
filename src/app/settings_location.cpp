#include "app/settings_location.h"

#include <cstdlib>

#include "app/settings_names.h"

namespace ravelmoor {
namespace {

std::string ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

const std::filesystem::path kFileName{std::string(settings_names::kFileName)};

}  // namespace

std::filesystem::path LinuxSettingsFilePath(const EnvironmentLookup& env) {
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    std::filesystem::path base = env("XDG_CONFIG_HOME");
    if (base.empty() || !base.is_absolute()) {
        const std::string home = env("HOME");
        if (home.empty()) return kFileName;
        base = std::filesystem::path(home) / ".config";
    }
    return base / "ravelmoor" / kFileName;
}

std::filesystem::path WindowsSettingsFilePath(const EnvironmentLookup& env) {
    const std::string appData = env("APPDATA");
    if (appData.empty()) return kFileName;
    return std::filesystem::path(appData) / "Ravelmoor" / kFileName;
}

std::filesystem::path SettingsFilePath() {
#if defined(_WIN32)
    return WindowsSettingsFilePath(ProcessEnvironment);
#else
    return LinuxSettingsFilePath(ProcessEnvironment);
#endif
}

}  // namespace ravelmoor
