#include "platform/qt/embedded_entry.h"

#include <poll.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/settings_location.h"
#include "platform/posix/quit_signal_pipe.h"
#include "platform/qt/display_music_player.h"
#include "platform/qt/host_window.h"
#include "platform/qt/music_player.h"
#include "platform/qt/music_turn.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/quoted_argument.h"
#include "platform/qt/saver_window.h"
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
// runtime folder, or the settings folder when there is none. Both are the
// user's own, and every copy of one user finds the same one.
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
        // A window id is an X11 one, whatever the session would choose.
        qputenv("QT_QPA_PLATFORM", "xcb");
        QGuiApplication app(argc, argv);
        QWindow* foreign = QWindow::fromWinId(host->Id());
        if (!foreign) return Refuse("cannot draw into the window", kUnusableWindow);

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
        SaverSession session(
            settings, content, &music, random,
            ScreenGeometry::FullScreen(host->Size().width(), host->Size().height()), choices);
        SaverWindow window(session, SaverWindowRole::Guest);
        if (host->IsRoot()) {
            // Nobody lends the root window: the show lies over the desktop
            // like a picture on it, out of every window manager's reach.
            window.setFlag(Qt::BypassWindowManagerHint);
        }
        window.ShowInside(foreign, host->Size());
        if (host->IsRoot()) window.lower();

        QuitSignals quitSignals([&app] { app.quit(); });
        // Queued: the host may have destroyed its window while the run was
        // starting, and a quit before the event loop runs would be lost.
        host->Watch([&window](QSize size) { window.FollowHost(size); },
                    [&app] {
                        QMetaObject::invokeMethod(&app, &QCoreApplication::quit,
                                                  Qt::QueuedConnection);
                    });
        app.exec();
        window.Finish();
        window.destroy();
    } catch (const std::exception& failure) {
        return Refuse(failure.what(), 1);
    }
    return 0;
}

}  // namespace ravelmoor::qt
