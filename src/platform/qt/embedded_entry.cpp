#include "platform/qt/embedded_entry.h"

#include <poll.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/settings_location.h"
#include "platform/posix/quit_signal_pipe.h"
#include "platform/qt/display_music_player.h"
#include "platform/qt/host_show.h"
#include "platform/qt/host_window.h"
#include "platform/qt/music_player.h"
#include "platform/qt/music_turn.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/quoted_argument.h"
#include "saver/built_in_content.h"
#include "settings/settings_file.h"

namespace ravelmoor::qt {
namespace {

constexpr int kUnusableWindow = 2;

int Refuse(const std::string& message, int code) {
    std::fprintf(stderr, "ravelmoor: %s\n", message.c_str());
    return code;
}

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

int RunInHostWindow(const HostOptions& options, int argc, char** argv) {
    // Which window: the one named, XScreenSaver's, or the root window.
    std::optional<std::uint32_t> id;
    if (!options.root) {
        id = ParseWindowId(options.windowId);
        if (!id)
            return Refuse("not a window id: " + QuoteArgument(options.windowId), kUnusableWindow);
    } else if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && *named) {
        id = ParseWindowId(named);
        if (!id) {
            return Refuse("XSCREENSAVER_WINDOW holds no window id: " + QuoteArgument(named),
                          kUnusableWindow);
        }
    }
    std::string error;
    std::unique_ptr<HostWindow> host = HostWindow::Open(id, error);
    if (!host) return Refuse(error, kUnusableWindow);

    try {
        // A window id is an X11 one, whatever the session would choose. Qt
        // makes no window here; it gives the screen's refresh rate and
        // density, the fonts and the event loop.
        qputenv("QT_QPA_PLATFORM", "xcb");
        QGuiApplication app(argc, argv);

        const std::filesystem::path settingsPath = SettingsFilePath();
        SettingsFile settings(settingsPath);
        ShowContent content = LoadBuiltInContent();
        ClockSeededRandom random;
        // One copy runs per monitor, and a preview may run beside them: the
        // copy holding the display's music turn plays, the others wait.
        const char* display = std::getenv("DISPLAY");
        DisplayMusicPlayer music(std::make_unique<SdlMusicPlayer>(),
                                 std::make_unique<MusicTurn>(MusicTurn::LockFileFor(
                                     MusicTurnFolder(settingsPath), display ? display : "")),
                                 NoQuitPending);
        SessionChoices choices;
        choices.speed = options.speed;
        choices.play = options.music;  // the settings file's PLAY when neither was given
        choices.clearsRunningFlag = false;
        const QRect area = host->Area();
        SaverSession session(settings, content, &music, random,
                             ScreenGeometry::FullScreen(area.width(), area.height()), choices);
        HostShow show(session, *host);

        QuitSignals quitSignals([&app] { app.quit(); });
        // Queued: the host may have destroyed its window while the run was
        // starting, and a quit before the event loop runs would be lost.
        host->Watch([&show] { show.FollowArea(); }, [&show] { show.Exposed(); },
                    [&app] {
                        QMetaObject::invokeMethod(&app, &QCoreApplication::quit,
                                                  Qt::QueuedConnection);
                    });
        show.Start();
        app.exec();
        show.Finish();
    } catch (const std::exception& failure) {
        return Refuse(failure.what(), 1);
    }
    return 0;
}

}  // namespace ravelmoor::qt
