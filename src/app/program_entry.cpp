#include "app/program_entry.h"

#include "app/running_flag_at_exit.h"
#include "app/settings_names.h"
#include "settings/settings_file.h"

namespace ravelmoor {
namespace {

void RunUnlessAlreadyRunning(SettingsFile& settings, const EntryPlatform& platform) {
    using namespace settings_names;
    const bool wasRunning = settings.ReadBool(kCommon, kIsRunning, false);
    settings.WriteBool(kCommon, kIsRunning, true);
    if (wasRunning) return;
    ArmRunningFlagAtExit(settings.Path());

    if (platform.initialiseFramework) platform.initialiseFramework();
    const RunModes modes = platform.examineArguments ? platform.examineArguments() : RunModes{};
    if (modes.show) platform.createSaverWindow();
    if (modes.setup) platform.createSetupDialog();
    if (modes.Any()) platform.runMessageLoop();
}

}  // namespace

void RunProgram(SettingsFile& settings, const EntryPlatform& platform) {
    try {
        RunUnlessAlreadyRunning(settings, platform);
    } catch (...) {
        DisarmRunningFlagAtExit();
        // The first error is the one reported; a failure of this last write
        // (the file is not writable at all) must not replace it.
        try {
            WriteNotRunning(settings);
        } catch (...) {
        }
        throw;
    }
    DisarmRunningFlagAtExit();
    WriteNotRunning(settings);
}

void WriteNotRunning(SettingsFile& settings) {
    settings.WriteBool(settings_names::kCommon, settings_names::kIsRunning, false);
}

}  // namespace ravelmoor
