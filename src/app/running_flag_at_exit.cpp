#include "app/running_flag_at_exit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "app/settings_names.h"
#include "settings/settings_file.h"

namespace ravelmoor {
namespace {

// An exit handler reaches nothing but globals. The path is built before
// main, so it outlives the handler, which is registered later and so runs
// earlier; it is written only while disarmed, on the entry's thread.
std::filesystem::path armedFile;
std::atomic<bool> armed{false};
std::once_flag handlerRegistered;

void ClearAtExit() { ClearArmedRunningFlag(); }

}  // namespace

void ArmRunningFlagAtExit(const std::filesystem::path& settingsFile) {
    std::call_once(handlerRegistered, [] { std::atexit(ClearAtExit); });
    armed.store(false);
    armedFile = settingsFile;
    armed.store(true);
}

void DisarmRunningFlagAtExit() { armed.store(false); }

bool ClearArmedRunningFlag() noexcept {
    if (!armed.exchange(false)) return false;
    try {
        // An object of its own: the entry's may be in the middle of a write
        // on another thread.
        SettingsFile settings(armedFile);
        settings.WriteBool(settings_names::kCommon, settings_names::kIsRunning, false);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ravelmoor: %s\n", error.what());
    } catch (...) {
    }
    return false;
}

}  // namespace ravelmoor
