// Ravelmoor on Linux: the program entry. The full-screen show runs on the
// native Wayland path in a Wayland session and on the native X11 one
// otherwise; the dialogs and a host's window are Qt's.
#include <QApplication>
#include <QMessageBox>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_entry.h"
#include "app/settings_location.h"
#include "platform/linux/display_choice.h"
#include "platform/linux/idle_hand_over.h"
#include "platform/posix/quit_signal_pipe.h"
#include "platform/qt/embedded_entry.h"
#include "platform/qt/fatal_message_exit.h"
#include "platform/qt/host_options.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/quoted_argument.h"
#include "platform/qt/run_assembly.h"
#include "platform/qt/runtime_folder.h"
#include "platform/qt/session_bus.h"
#include "platform/qt/setup_entry.h"
#include "platform/qt/text_canvas.h"
#include "platform/wayland/display_connection.h"
#include "platform/wayland/saver_window.h"
#include "platform/x11/display.h"
#include "platform/x11/saver_window.h"
#include "platform/x11/screen_density.h"
#include "settings/settings_error.h"
#include "settings/settings_file.h"

#ifndef RAVELMOOR_VERSION
#define RAVELMOOR_VERSION "unknown"
#endif

namespace ravelmoor::linux_entry {
namespace {

using qt::CreateSetupDialog;
using qt::QuitSignals;

constexpr const char* kHelpBeforeHostOptions =
    "Usage: ravelmoor /s | /c\n"
    "       ravelmoor -root | -window-id ID [--speed N] [--music | --no-music]\n"
    "       ravelmoor --idle [SECONDS]\n"
    "A slide-show screen saver: a castle on the moor in eight picture sets.\n"
    "\n"
    "  /s         run the show full screen on the primary monitor (on Wayland the\n"
    "             output at the layout's top-left), the others black; any key or\n"
    "             a mouse movement ends it\n"
    "  /c         open the set-up dialog (speed and music)\n"
    "  --idle [SECONDS]\n"
    "             stay for the whole session and run the show as /s does each\n"
    "             time it has had no key or pointer input for SECONDS (600 unless\n"
    "             given); an application that inhibits idle keeps it off\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "Only the first two characters of a switch count (/S, /screen, /c:1234).\n"
    "Without /s, /c or a host's window the program opens nothing and ends at once.\n"
    "\n"
    "Inside a host's window (XScreenSaver, MATE's screensaver, xsecurelock):\n";
// Then the host options, from their table (qt::HostOptionsHelp).
constexpr const char* kHelpAfterHostOptions =
    "Without --music or --no-music a copy plays the music as the set-up dialog\n"
    "chose it (PLAY and FILE). Of the copies on one display (one per monitor, a\n"
    "preview) only one plays it. The show fills the window and follows its size,\n"
    "takes no input and leaves the settings file as it is. An unusable window, a\n"
    "window on another screen than DISPLAY's, a misspelt option (--root=1,\n"
    "-windowid) or --speed, --music or --no-music without -root or -window-id\n"
    "ends it with code 2.\n"
    "\n"
    "SIGTERM, SIGINT, SIGHUP and SIGQUIT end any run as closing its window does.\n"
    "It runs on X11 or Wayland: QT_QPA_PLATFORM may name xcb, wayland or a list\n"
    "of them (wayland;xcb), and any other of Qt's platforms is refused (vnc would\n"
    "serve the screen to the network). A host's window is always X11.\n"
    "Settings: $XDG_CONFIG_HOME/ravelmoor/RAVELMOOR.INI (default ~/.config/ravelmoor/).\n";

// The windows the entry creates. They outlive the message loop, as the
// program's windows do, and are destroyed when the program ends.
// Declared in the order they are needed, so they go in the reverse one.
struct Windows {
    std::unique_ptr<ShowRun> run;
    // The show's window: one of the two, by the display system.
    std::unique_ptr<qt::PainterTextCanvas> x11Caption;  // the X11 show's text
    std::unique_ptr<x11::SaverWindow> x11Saver;
    std::unique_ptr<wayland::SaverWindow> waylandSaver;
    std::unique_ptr<QWidget> setup;
    QObject* mainWindow = nullptr;
    bool showIsMain = false;
    std::unique_ptr<QuitSignals> quitSignals;

    void Destroy() {
        quitSignals.reset();
        setup.reset();
        if (x11Saver) x11Saver->Finish();
        x11Saver.reset();
        x11Caption.reset();
        if (waylandSaver) waylandSaver->Finish();
        waylandSaver.reset();
        run.reset();  // the session, then the player, which ends the music
    }
};

// Qt's application object, on `platform`. Qt reads options of its own from
// the command line (-platform, -display, -plugin, -stylesheet ...), none of
// which is a screen saver's user's to give (-platform vnc would serve the
// screen to the network), so it is given the program's name and the
// platform the entry chose, which has answered already. Should it fail to
// start all the same, the run ends with one line (fatal_message_exit.h).
std::unique_ptr<QApplication> StartQt(const char* programName, const std::string& platform) {
    // Qt keeps the count and the arguments for as long as it runs.
    static std::string name;
    static std::string platformName;
    static char platformOption[] = "-platform";
    static char* arguments[4];
    static int count;
    name = programName ? programName : "ravelmoor";
    platformName = platform;
    arguments[0] = name.data();
    arguments[1] = platformOption;
    arguments[2] = platformName.data();
    arguments[3] = nullptr;
    count = 3;
    qt::QtStartMessages held(platform);
    return std::make_unique<QApplication>(count, arguments);
}

// An X server that goes while a frame is being sent would end the show
// through SIGPIPE (xcb writes without MSG_NOSIGNAL), the running flag still
// set; ignored, the write fails and the loop finds the lost display as it
// finds any other. Only the show's runs ignore it: the set-up dialog opens
// a browser, which would inherit it.
void IgnoreBrokenConnections() { std::signal(SIGPIPE, SIG_IGN); }

void ShowLastResortError(const char* message, bool canShowBox) {
    std::fprintf(stderr, "ravelmoor: %s\n", message);
    // A run that a host or the session's end is stopping has nobody to read
    // a box, and a box would keep it from ending: stderr says it all.
    if (!canShowBox || posix::QuitSignalCaught()) return;
    std::unique_ptr<QApplication> own;
    if (!QApplication::instance()) {
        const DisplayChoice display = ChooseDialogDisplay();
        if (!display.error.empty()) return;
        own = StartQt(nullptr, display.qtPlatform);
    }
    // A host or the session's end may stop the program while the box waits
    // for a click: the box goes and the program ends with its error code.
    QuitSignals closeBox([] { QCoreApplication::exit(1); });
    QMessageBox::critical(nullptr, QStringLiteral("Ravelmoor"), QString::fromLocal8Bit(message));
}

// Whether the application's platform can show a box the user sees; without
// one, ShowLastResortError finds a display for it.
bool ShowsWindows(const QApplication* app) {
    return !app || QGuiApplication::platformName() != QStringLiteral("offscreen");
}

int Run(int argc, char** argv) {
    // Declared so that each outlives what uses it: the windows' session
    // writes through the settings file and draws through the compositor's
    // connection, also while an error is being reported.
    std::unique_ptr<QApplication> app;
    std::optional<SettingsFile> settingsFile;
    std::unique_ptr<wayland::DisplayConnection> compositor;
    // Qt on its offscreen platform, for the show's caption: started after
    // the first frame, which holds no text; no window of Qt's ever shows.
    const auto startOffscreenQt = [&] {
        if (!app) app = StartQt(argv[0], "offscreen");
    };
    std::unique_ptr<x11::Display> xServer;
    Windows windows;
    try {
        // The one settings file of the run: the entry's running flag, the
        // show's speed, music and flag, the set-up dialog's values.
        const std::filesystem::path settingsPath = SettingsFilePath();
        SettingsFile& settings = settingsFile.emplace(settingsPath);
        EntryPlatform platform;
        platform.initialiseFramework = [&] {
            const RunModes wanted = ExamineArguments(argc, argv);
            if (!wanted.Any()) return;
            const DisplayChoice display = wanted.show ? ChooseShowDisplay() : ChooseDialogDisplay();
            if (!display.error.empty()) throw std::runtime_error(display.error);
            if (wanted.show && display.system == DisplaySystem::Wayland) {
                std::string error;
                compositor = wayland::DisplayConnection::Open(error);
                if (!compositor) throw std::runtime_error(error);
                // Qt's offscreen platform serves the caption's text and a
                // set-up dialog that exists unseen behind the show. The
                // first frame holds no text: Qt starts after it.
                if (wanted.setup) startOffscreenQt();
            } else if (wanted.show) {
                IgnoreBrokenConnections();
                std::string error;
                xServer = x11::Display::Open(error);
                if (!xServer) throw std::runtime_error(error);
                // No window of Qt's shows here either, and the first frame
                // holds no text: Qt's offscreen platform starts behind it
                // (for the caption's text), unless a set-up dialog is to
                // exist unseen behind the show from the start.
                if (wanted.setup) startOffscreenQt();
            } else {
                app = StartQt(argv[0], display.qtPlatform);
            }
        };
        platform.examineArguments = [&] { return ExamineArguments(argc, argv); };
        platform.createSaverWindow = [&] {
            windows.run = qt::AssembleRun(settings, nullptr);
            if (compositor) {
                SaverSession& session = windows.run->Start(wayland::ShowGeometry(*compositor));
                windows.waylandSaver = std::make_unique<wayland::SaverWindow>(
                    *compositor, session, wayland::ChosenShell(*compositor), startOffscreenQt);
            } else {
                SaverSession& session = windows.run->Start(x11::ShowGeometry(*xServer));
                windows.x11Caption = std::make_unique<qt::PainterTextCanvas>();
                // Points are taken at the screen's density, so the caption
                // keeps its size in points on a dense screen, as the
                // pictures keep theirs in pixels.
                windows.x11Caption->SetDotsPerInch(
                    x11::CaptionDotsPerInch(xServer->Connection(), xServer->Screen()));
                windows.x11Saver =
                    std::make_unique<x11::SaverWindow>(*xServer, session, *windows.x11Caption,
                                                       startOffscreenQt);
            }
            // Created first, the show is the main window.
            windows.showIsMain = true;
        };
        platform.createSetupDialog = [&] {
            windows.setup = CreateSetupDialog(settingsPath);
            if (!windows.showIsMain) windows.mainWindow = windows.setup.get();
        };
        platform.runMessageLoop = [&] {
            if (windows.x11Saver) {
                // Its own loop, which also watches the quit signals.
                if (windows.x11Saver->Run() == x11::SaverWindow::Ending::DisplayLost) {
                    const char* name = std::getenv("DISPLAY");
                    throw std::runtime_error("lost the X display " +
                                             qt::QuoteArgument(name ? name : ""));
                }
                return;
            }
            if (windows.waylandSaver) {
                // Its own loop, which also watches the quit signals.
                if (windows.waylandSaver->Run() == wayland::SaverWindow::Ending::DisplayLost) {
                    throw std::runtime_error("lost the Wayland display: " +
                                             compositor->LostReason());
                }
                return;
            }
            if (!windows.mainWindow) return;
            // A signal ends the run as closing the main window does; the
            // application is told to quit too, which also ends a dialog
            // the set-up dialog has opened over itself.
            windows.quitSignals = std::make_unique<QuitSignals>([&] {
                if (windows.setup) windows.setup->close();
                QCoreApplication::quit();
            });
            if (windows.setup) windows.setup->show();
            app->exec();
        };
        RunProgram(settings, platform);
        windows.Destroy();
    } catch (const SettingsWriteInterrupted&) {
        // A quit signal ended a settings write that waited for another
        // writer: the run ends as that signal ends any run, with code 0 and
        // no box. Every write on this way out is made if the lock is free
        // and skipped if not, so a start that never got to set the running
        // flag leaves it as it found it.
        try {
            windows.Destroy();
        } catch (...) {
        }
        return 0;
    } catch (const std::exception& error) {
        // The black covers and the hidden pointer would hide the box.
        try {
            windows.Destroy();
        } catch (...) {
        }
        // Once the show is on Wayland, Qt is offscreen or not started:
        // stderr says it all, as for any box nobody would see.
        const bool onWayland = compositor != nullptr;
        compositor.reset();
        bool canShowBox = !onWayland && ShowsWindows(app.get());
        if (xServer) {
            // The X11 show's Qt is offscreen, for the caption's text alone:
            // the box goes on a display of its own, as it did when Qt drew
            // the show's window.
            xServer.reset();
            app.reset();
            canShowBox = true;
        }
        ShowLastResortError(error.what(), canShowBox);
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace ravelmoor::linux_entry

int main(int argc, char** argv) {
    using namespace ravelmoor;
    using namespace ravelmoor::linux_entry;
    // Before anything else: a host may stop the program at any moment, and
    // Qt must not end it with an abort.
    posix::CatchQuitSignals();
    qt::EndQtFatalsCleanly();
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    for (const std::string_view arg : arguments) {
        if (arg == "--help") {
            std::fputs(kHelpBeforeHostOptions, stdout);
            std::fputs(qt::HostOptionsHelp().c_str(), stdout);
            std::fputs(kHelpAfterHostOptions, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("ravelmoor %s\n", RAVELMOOR_VERSION);
            return 0;
        }
    }
    if (const auto handedOver = HandOverToIdleCopy(arguments)) return *handedOver;
    // Before Qt starts: it looks for the user's runtime folder, which some
    // hosts do not pass on.
    qt::PrepareRuntimeFolder();
    qt::KeepBusFromBeingLaunched();
    // A host's window is a run of its own, apart from the running flag.
    const qt::HostArguments host = qt::ParseHostArguments(arguments);
    if (!host.error.empty()) {
        std::fprintf(stderr, "ravelmoor: %s (see --help)\n", host.error.c_str());
        return 2;
    }
    if (host.options) {
        // A host's window is an X11 one. A Wayland session hands none over:
        // there the idle copy starts the full-screen show.
        const char* handed = std::getenv("XSCREENSAVER_WINDOW");
        if (host.options->root && !(handed && *handed) && InWaylandSession()) {
            std::fputs(
                "ravelmoor: --root draws into an X11 screen saver's window, and this "
                "Wayland session has none; 'ravelmoor --idle' starts the show "
                "('ravelmoor /s') whenever the session is idle\n",
                stderr);
            return 2;
        }
        IgnoreBrokenConnections();
        return qt::RunInHostWindow(*host.options, argc, argv);
    }
    return Run(argc, argv);
}
