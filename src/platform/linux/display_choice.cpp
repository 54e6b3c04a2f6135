#include "platform/linux/display_choice.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QLibraryInfo>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/qt/quoted_argument.h"

namespace ravelmoor::linux_entry {
namespace {

using qt::QuoteArgument;

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// An X server that is busy accepting other clients can refuse a connection
// for a moment, so it is asked a few times over a second.
bool XServerAnswers() {
    if (Env("DISPLAY").empty()) return false;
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

// A display's name is quoted and cut short: it can be of any length.
std::string CannotOpenX() {
    if (Env("DISPLAY").empty()) {
        return InWaylandSession() ? "no X display found (DISPLAY is unset)"
                                  : "no display found (DISPLAY and WAYLAND_DISPLAY are unset)";
    }
    return "cannot open the display " + QuoteArgument(Env("DISPLAY"));
}

std::string CannotOpenWayland() {
    const std::string_view name = Env("WAYLAND_DISPLAY");
    return "cannot open the Wayland display " + QuoteArgument(name.empty() ? "wayland-0" : name);
}

DisplayChoice X11OrError() {
    if (XServerAnswers()) return {DisplaySystem::X11, "xcb", {}};
    return {DisplaySystem::X11, {}, CannotOpenX()};
}

bool IsWaylandPlatform(std::string_view name) {
    return name == "wayland" || name.starts_with("wayland-");
}

// What QT_QPA_PLATFORM asks for: its entries in order, each a platform's
// name with its arguments after a ':' ("vnc:size=800x600").
std::vector<std::string_view> Entries(std::string_view list) {
    std::vector<std::string_view> entries;
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        if (!entry.empty()) entries.push_back(entry);
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return entries;
}

std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find(':')); }

// Why a platform of Qt's is no place for the show or its dialogs.
std::string Refusal(std::string_view name) {
    std::string_view why = "which is not a platform Ravelmoor runs on";
    if (name == "vnc") {
        why = "which would serve the screen to anyone on the network";
    } else if (name == "eglfs" || name == "linuxfb" || name == "vkkhrdisplay") {
        why = "which draws on the console, with no display server";
    } else if (name == "offscreen" || name == "minimal" || name == "minimalegl") {
        why = "which shows nothing on any screen";
    }
    return "QT_QPA_PLATFORM names " + QuoteArgument(name) + ", " + std::string(why) +
           "; Ravelmoor runs only on X11 (xcb) or Wayland (wayland)";
}

// The user's list, checked whole before anything is tried: a refused
// platform is refused wherever it stands in the list.
std::optional<std::string> RefusedEntry(const std::vector<std::string_view>& entries) {
    for (const std::string_view entry : entries) {
        const std::string_view name = NameOf(entry);
        if (name != "xcb" && !IsWaylandPlatform(name)) return Refusal(name);
    }
    return std::nullopt;
}

std::string Joined(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& error : errors) text += (text.empty() ? "" : "; ") + error;
    return text;
}

}  // namespace

bool InWaylandSession() { return !Env("WAYLAND_DISPLAY").empty(); }

DisplayChoice ChooseShowDisplay() {
    const std::vector<std::string_view> entries = Entries(Env("QT_QPA_PLATFORM"));
    if (entries.empty()) {
        if (!InWaylandSession()) return X11OrError();
        // A compositor that is gone while DISPLAY answers: a WAYLAND_DISPLAY
        // left in a terminal or a session manager's environment, beside
        // the X server the user sits at.
        if (!CompositorAnswers() && XServerAnswers()) return {DisplaySystem::X11, "xcb", {}};
        return {DisplaySystem::Wayland, {}, {}};
    }
    if (auto refused = RefusedEntry(entries)) return {DisplaySystem::X11, {}, *refused};
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool last = i + 1 == entries.size();
        if (IsWaylandPlatform(NameOf(entries[i]))) {
            // The last one is left to the show's own connection, whose
            // message says why it failed.
            if (last || CompositorAnswers()) return {DisplaySystem::Wayland, {}, {}};
            errors.push_back(CannotOpenWayland());
        } else {
            if (XServerAnswers()) return {DisplaySystem::X11, std::string(entries[i]), {}};
            errors.push_back(CannotOpenX());
        }
    }
    return {DisplaySystem::X11, {}, Joined(errors)};
}

DisplayChoice ChooseDialogDisplay() {
    const std::vector<std::string_view> entries = Entries(Env("QT_QPA_PLATFORM"));
    if (entries.empty()) {
        if (!InWaylandSession()) return X11OrError();
        // Mutter places every Wayland window where it likes and lets only
        // X11 windows ask for their place: on GNOME the dialogs go through
        // Xwayland where it runs, and open centred as everywhere else.
        if (OnGnome() && XServerAnswers()) return {DisplaySystem::X11, "xcb", {}};
        const bool compositor = CompositorAnswers();
        if (compositor && QtHasWaylandPlatform()) return {DisplaySystem::Wayland, "wayland", {}};
        // Every Wayland session has Xwayland, whose DISPLAY Qt can use.
        if (XServerAnswers()) return {DisplaySystem::X11, "xcb", {}};
        return {DisplaySystem::Wayland,
                {},
                compositor ? "Qt's Wayland platform is not installed and no X display answers"
                           : CannotOpenWayland()};
    }
    if (auto refused = RefusedEntry(entries)) return {DisplaySystem::X11, {}, *refused};
    std::vector<std::string> errors;
    for (const std::string_view entry : entries) {
        if (IsWaylandPlatform(NameOf(entry))) {
            if (!CompositorAnswers()) {
                errors.push_back(CannotOpenWayland());
            } else if (!QtHasWaylandPlatform()) {
                errors.push_back("Qt's Wayland platform is not installed (Debian's qt6-wayland)");
            } else {
                return {DisplaySystem::Wayland, std::string(entry), {}};
            }
        } else {
            if (XServerAnswers()) return {DisplaySystem::X11, std::string(entry), {}};
            errors.push_back(CannotOpenX());
        }
    }
    return {DisplaySystem::X11, {}, Joined(errors)};
}

}  // namespace ravelmoor::linux_entry
