/*
 * Builds a run of the show around its music player. Without a host that is the bare SDL player;
 * with one, the player is wrapped together with the display's lock file and a check for waiting
 * quit signals.
 */
#include "platform/qt/run_assembly.h"

#include <poll.h>

#include <cstdlib>
#include <filesystem>

#include "platform/posix/quit_signal_pipe.h"
#include "platform/qt/display_music_player.h"
#include "platform/qt/music_player.h"
#include "platform/qt/music_turn.h"
#include "platform/qt/runtime_folder.h"
#include "settings/settings_file.h"

namespace ravelmoor::qt {
namespace {

// Whether the run goes on: no quit signal waits to be read.
bool NoQuitPending() {
    // The zero timeout makes poll return at once, and the byte stays in the pipe for its reader. A
    // negative descriptor means there is nothing to wait for, so the run goes on.
    pollfd pending{posix::QuitSignalFd(), POLLIN, 0};
    return pending.fd < 0 || ::poll(&pending, 1, 0) == 0;
}

}  // namespace

std::unique_ptr<ShowRun> AssembleRun(SettingsFile& settings, const HostOptions* host) {
    if (!host) return std::make_unique<ShowRun>(settings, std::make_unique<SdlMusicPlayer>());
    const char* display = std::getenv("DISPLAY");
    // An unset DISPLAY becomes "", which DisplayKey turns into "display-unknown".
    auto music = std::make_unique<DisplayMusicPlayer>(
        std::make_unique<SdlMusicPlayer>(),
        std::make_unique<MusicTurn>(MusicTurn::LockFileFor(
            MusicTurn::FolderFor(settings.Path(), UsersSessionRuntimeFolder()),
            display ? display : "")),
        NoQuitPending);
    SessionChoices choices;
    choices.speed = host->speed;
    choices.play = host->music;  // the settings file's PLAY when neither was given
    choices.clearsRunningFlag = false;
    return std::make_unique<ShowRun>(settings, std::move(music), nullptr, choices);
}

}  // namespace ravelmoor::qt
