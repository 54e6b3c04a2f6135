// Ravelmoor on Linux: the program entry on Qt.
#include <xcb/xcb.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "app/program_entry.h"
#include "app/settings_location.h"
#include "platform/posix/quit_signal_pipe.h"
#include "platform/qt/embedded_entry.h"
#include "platform/qt/host_options.h"
#include "platform/qt/music_player.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/runtime_folder.h"
#include "platform/qt/saver_window.h"
#include "platform/qt/setup_entry.h"
#include "saver/built_in_content.h"
#include "settings/settings_file.h"

#ifndef RAVELMOOR_VERSION
#define RAVELMOOR_VERSION "unknown"
#endif

namespace ravelmoor::qt {
namespace {

constexpr const char* kHelp =
    "Usage: ravelmoor /s | /c\n"
    "       ravelmoor -root | -window-id ID [--speed N] [--music | --no-music]\n"
    "A slide-show screen saver: a castle on the moor in eight picture sets.\n"
    "\n"
    "  /s         run the show full screen on the primary monitor, the others\n"
    "             black; any key or a mouse movement ends it\n"
    "  /c         open the set-up dialog (speed and music)\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "Only the first two characters of a switch count (/S, /screen, /c:1234).\n"
    "Without /s, /c or a host's window the program opens nothing and ends at once.\n"
    "\n"
    "Inside a host's window (XScreenSaver, MATE and Xfce screensavers, xsecurelock):\n"
    "  -root, --root            draw into the window named by XSCREENSAVER_WINDOW\n"
    "                           (hex or decimal), or into the root window\n"
    "  -window-id, --window-id ID\n"
    "                           draw into the window ID (hex 0x... or decimal);\n"
    "                           it wins over -root\n"
    "  -speed, --speed N        the speed for this run (1 slow to 25 fast); the\n"
    "                           settings file's SPEED otherwise\n"
    "  -music, --music          play the settings file's music (FILE) in this run\n"
    "  -no-music, --no-music    stay silent in this run\n"
    "Without --music or --no-music a copy plays the music as the set-up dialog\n"
    "chose it (PLAY and FILE). Of the copies on one display (one per monitor, a\n"
    "preview) only one plays it. The show fills the window and follows its size,\n"
    "takes no input and leaves the settings file as it is. An unusable window or\n"
    "a misspelt option (--root=1, -windowid) ends it with code 2.\n"
    "\n"
    "SIGTERM, SIGINT and SIGHUP end any run as closing its window does.\n"
    "Settings: $XDG_CONFIG_HOME/ravelmoor/RAVELMOOR.INI (default ~/.config/ravelmoor/).\n";

bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;  // the user chose one; Qt reports its own errors
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Qt ends the process outright when it cannot reach the X server, which
// would skip clearing the running flag. So the entry reaches for the server
// first, a few times over a second, since an X server that is busy
// accepting other clients can refuse a connection for a moment.
bool XServerReachable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((platform && *platform && std::string_view(platform) != "xcb") || (wayland && *wayland)) {
        return true;  // not X11: Qt reports its own errors
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool ok = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The windows the entry creates. They outlive the message loop, as the
// program's windows do, and are destroyed when the program ends.
// Declared in the order they are needed, so they go in the reverse one.
struct Windows {
    ShowContent content;
    ClockSeededRandom random;
    std::unique_ptr<SdlMusicPlayer> music;
    std::unique_ptr<SaverSession> session;
    std::unique_ptr<SaverWindow> saver;
    std::unique_ptr<QWidget> setup;
    QObject* mainWindow = nullptr;
    std::unique_ptr<QuitSignals> quitSignals;

    void Destroy() {
        quitSignals.reset();
        setup.reset();
        if (saver) saver->Finish();
        saver.reset();
        session.reset();
        music.reset();  // closing the player ends the music
    }
};

void ShowLastResortError(const char* message, bool canShowBox) {
    std::fprintf(stderr, "ravelmoor: %s\n", message);
    if (!canShowBox) return;
    int argc = 1;
    char name[] = "ravelmoor";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> own;
    if (!QApplication::instance()) own = std::make_unique<QApplication>(argc, argv);
    // A host or the session's end may stop the program while the box waits
    // for a click: the box goes and the program ends with its error code.
    QuitSignals closeBox([] { QCoreApplication::exit(1); });
    QMessageBox::critical(nullptr, QStringLiteral("Ravelmoor"), QString::fromLocal8Bit(message));
}

}  // namespace
}  // namespace ravelmoor::qt

int main(int argc, char** argv) {
    using namespace ravelmoor;
    using namespace ravelmoor::qt;
    // Before anything else: a host may stop the program at any moment.
    posix::CatchQuitSignals();
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    for (const std::string_view arg : arguments) {
        if (arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("ravelmoor %s\n", RAVELMOOR_VERSION);
            return 0;
        }
    }
    // Before Qt starts: it looks for the user's runtime folder, which some
    // hosts do not pass on.
    PrepareRuntimeFolder();
    // A host's window is a run of its own, apart from the running flag.
    const HostArguments host = ParseHostArguments(arguments);
    if (!host.error.empty()) {
        std::fprintf(stderr, "ravelmoor: %s (see --help)\n", host.error.c_str());
        return 2;
    }
    if (host.options) return RunInHostWindow(*host.options, argc, argv);

    std::unique_ptr<QApplication> app;
    Windows windows;
    try {
        // The one settings file of the run: the entry's running flag, the
        // show's speed, music and flag, the set-up dialog's values.
        const std::filesystem::path settingsPath = SettingsFilePath();
        SettingsFile settings(settingsPath);
        EntryPlatform platform;
        platform.initialiseFramework = [&] {
            const RunModes wanted = ExamineArguments(argc, argv);
            if (wanted.Any() && !DisplayAvailable()) {
                throw std::runtime_error("no display found (DISPLAY and WAYLAND_DISPLAY are unset)");
            }
            if (wanted.Any() && !XServerReachable()) {
                throw std::runtime_error(std::string("cannot open the display ") +
                                         (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ""));
            }
            if (wanted.Any()) app = std::make_unique<QApplication>(argc, argv);
        };
        platform.examineArguments = [&] { return ExamineArguments(argc, argv); };
        platform.createSaverWindow = [&] {
            windows.content = LoadBuiltInContent();
            windows.music = std::make_unique<SdlMusicPlayer>();
            windows.session = std::make_unique<SaverSession>(
                settings, windows.content, windows.music.get(), windows.random,
                FullScreenGeometry(QGuiApplication::primaryScreen()));
            windows.saver = std::make_unique<SaverWindow>(*windows.session);
            if (!windows.mainWindow) windows.mainWindow = windows.saver.get();
        };
        platform.createSetupDialog = [&] {
            windows.setup = CreateSetupDialog(settingsPath);
            if (!windows.mainWindow) windows.mainWindow = windows.setup.get();
        };
        platform.runMessageLoop = [&] {
            if (!windows.mainWindow) return;
            // A signal ends the run as closing the main window does; the
            // application is told to quit too, which also ends a dialog
            // the set-up dialog has opened over itself.
            windows.quitSignals = std::make_unique<QuitSignals>([&] {
                if (windows.saver && windows.mainWindow == windows.saver.get()) {
                    windows.saver->close();
                } else if (windows.setup) {
                    windows.setup->close();
                }
                QCoreApplication::quit();
            });
            // Only the main window is shown: with both switches the set-up
            // dialog exists behind the show but is never seen.
            if (windows.saver && windows.mainWindow == windows.saver.get()) {
                windows.saver->ShowFullScreen();
            } else if (windows.setup) {
                windows.setup->show();
            }
            app->exec();
        };
        RunProgram(settings, platform);
        windows.Destroy();
    } catch (const std::exception& error) {
        // The black covers and the hidden pointer would hide the box.
        try {
            windows.Destroy();
        } catch (...) {
        }
        ShowLastResortError(error.what(), app != nullptr || DisplayAvailable());
        return 1;
    }
    return 0;
}
