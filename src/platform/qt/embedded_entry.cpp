#include "platform/qt/embedded_entry.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/settings_location.h"
#include "platform/qt/fatal_message_exit.h"
#include "platform/qt/host_show.h"
#include "platform/qt/host_window.h"
#include "platform/qt/quoted_argument.h"
#include "platform/qt/run_assembly.h"
#include "settings/settings_file.h"

namespace ravelmoor::qt {
namespace {

constexpr int kUnusableWindow = 2;

int Refuse(const std::string& message, int code) {
    std::fprintf(stderr, "ravelmoor: %s\n", message.c_str());
    return code;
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
        SettingsFile settings(SettingsFilePath());
        const std::unique_ptr<ShowRun> run = AssembleRun(settings, &options);
        const QRect area = host->Area();
        SaverSession& session = run->Start(ScreenGeometry::FullScreen(area.width(), area.height()));
        // Declared before the show, whose caption holds fonts of Qt's:
        // they must go before the application that made them.
        std::optional<QGuiApplication> app;
        HostShow show(session, *host);
        // Qt is not needed for the first frame, which holds no text: it
        // goes up first, and Qt's start (its platform, its fonts) is paid
        // behind it.
        show.ShowFirstFrame();

        // Qt makes no window here and reads no display: its offscreen
        // platform serves the caption's text alone. The show's own loop
        // reads the host's window and the quit signals.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::optional<QtStartMessages> starting(std::in_place, "offscreen");
        app.emplace(argc, argv);
        starting.reset();

        show.Run();
        show.Finish();
    } catch (const std::exception& failure) {
        return Refuse(failure.what(), 1);
    }
    return 0;
}

}  // namespace ravelmoor::qt
