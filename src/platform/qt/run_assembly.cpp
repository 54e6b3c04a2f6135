#include "platform/qt/run_assembly.h"

#include <poll.h>

#include <cstdlib>
#include <filesystem>

#include "platform/posix/quit_signal_pipe.h"
#include "platform/qt/display_music_player.h"
#include "platform/qt/music_player.h"
#include "platform/qt/music_turn.h"
#include "settings/settings_file.h"

namespace ravelmoor::qt {
namespace {

// Where the copies on this display meet for the music turn: the user's
// runtime folder, or the settings folder when there is none; both are the
// user's own. Copies started with and without XDG_RUNTIME_DIR meet in the
// same folder, since the entry sets the variable to the session's
// /run/user/UID when a host passed none.
std::filesystem::path MusicTurnFolder(const std::filesystem::path& settingsFile) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return runtime;
    return settingsFile.parent_path();
}

// Whether the run goes on: no quit signal waits to be read.
bool NoQuitPending() {
    pollfd pending{posix::QuitSignalFd(), POLLIN, 0};
    return pending.fd < 0 || ::poll(&pending, 1, 0) == 0;
}

}  // namespace

std::unique_ptr<ShowRun> AssembleRun(SettingsFile& settings, const HostOptions* host) {
    if (!host) return std::make_unique<ShowRun>(settings, std::make_unique<SdlMusicPlayer>());
    const char* display = std::getenv("DISPLAY");
    auto music = std::make_unique<DisplayMusicPlayer>(
        std::make_unique<SdlMusicPlayer>(),
        std::make_unique<MusicTurn>(
            MusicTurn::LockFileFor(MusicTurnFolder(settings.Path()), display ? display : "")),
        NoQuitPending);
    SessionChoices choices;
    choices.speed = host->speed;
    choices.play = host->music;  // the settings file's PLAY when neither was given
    choices.clearsRunningFlag = false;
    return std::make_unique<ShowRun>(settings, std::move(music), nullptr, choices);
}

}  // namespace ravelmoor::qt
