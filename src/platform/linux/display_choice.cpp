#include "platform/linux/display_choice.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

namespace ravelmoor::linux_entry {
namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// An X server that is busy accepting other clients can refuse a connection
// for a moment, so it is asked a few times over a second.
bool XServerAnswers() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool ok = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool CompositorAnswers() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return false;
    wl_display_disconnect(display);
    return true;
}

bool QtHasWaylandPlatform() {
    const std::filesystem::path plugins =
        QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
    std::error_code ignored;
    return std::filesystem::exists(plugins / "platforms" / "libqwayland-generic.so", ignored);
}

// GNOME's session names itself in XDG_CURRENT_DESKTOP, alone or after
// the distribution's name ("ubuntu:GNOME").
bool OnGnome() {
    std::string_view desktops = Env("XDG_CURRENT_DESKTOP");
    while (!desktops.empty()) {
        const std::size_t colon = desktops.find(':');
        if (desktops.substr(0, colon) == "GNOME") return true;
        if (colon == std::string_view::npos) break;
        desktops.remove_prefix(colon + 1);
    }
    return false;
}

std::string CannotOpenX() { return "cannot open the display " + std::string(Env("DISPLAY")); }

std::string CannotOpenWayland() {
    const std::string_view name = Env("WAYLAND_DISPLAY");
    return "cannot open the Wayland display " + std::string(name.empty() ? "wayland-0" : name);
}

DisplayChoice X11OrError() {
    if (Env("DISPLAY").empty()) {
        return {DisplaySystem::X11, "no display found (DISPLAY and WAYLAND_DISPLAY are unset)"};
    }
    return {DisplaySystem::X11, XServerAnswers() ? std::string() : CannotOpenX()};
}

// What the user chose through QT_QPA_PLATFORM, if anything.
std::optional<DisplayChoice> UsersChoice(bool probeWayland) {
    const std::string_view platform = Env("QT_QPA_PLATFORM");
    if (platform.empty()) return std::nullopt;
    if (platform == "xcb") return X11OrError();
    if (platform.starts_with("wayland")) {
        if (probeWayland && !CompositorAnswers())
            return DisplayChoice{DisplaySystem::Wayland, CannotOpenWayland()};
        return DisplayChoice{DisplaySystem::Wayland, {}};
    }
    return DisplayChoice{DisplaySystem::Other, {}};
}

}  // namespace

bool InWaylandSession() { return !Env("WAYLAND_DISPLAY").empty(); }

DisplayChoice ChooseShowDisplay() {
    if (auto chosen = UsersChoice(false)) return *chosen;
    if (InWaylandSession()) return {DisplaySystem::Wayland, {}};
    return X11OrError();
}

DisplayChoice ChooseDialogDisplay() {
    if (auto chosen = UsersChoice(true)) return *chosen;
    if (InWaylandSession()) {
        // Mutter places every Wayland window where it likes and lets only
        // X11 windows ask for their place: on GNOME the dialogs go through
        // Xwayland where it runs, and open centred as everywhere else.
        if (OnGnome() && !Env("DISPLAY").empty() && XServerAnswers()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            return {DisplaySystem::X11, {}};
        }
        const bool compositor = CompositorAnswers();
        if (compositor && QtHasWaylandPlatform()) {
            qputenv("QT_QPA_PLATFORM", "wayland");
            return {DisplaySystem::Wayland, {}};
        }
        // Every Wayland session has Xwayland, whose DISPLAY Qt can use.
        if (!Env("DISPLAY").empty() && XServerAnswers()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            return {DisplaySystem::X11, {}};
        }
        return {DisplaySystem::Wayland, compositor ? "Qt's Wayland platform is not installed and "
                                                     "no X display answers"
                                                   : CannotOpenWayland()};
    }
    DisplayChoice choice = X11OrError();
    if (choice.error.empty()) qputenv("QT_QPA_PLATFORM", "xcb");
    return choice;
}

bool CanShowMessageBox() { return ChooseDialogDisplay().error.empty(); }

}  // namespace ravelmoor::linux_entry
