#pragma once

#include <string>

namespace ravelmoor::linux_entry {

// The display system a run draws on.
enum class DisplaySystem {
    Wayland,  // the compositor named by WAYLAND_DISPLAY
    X11,      // the X server named by DISPLAY, through Qt's xcb platform
};

struct DisplayChoice {
    DisplaySystem system = DisplaySystem::X11;
    // The platform Qt is to start on: "xcb", or for a dialog on Wayland the
    // one of Qt's Wayland platforms chosen. (The native Wayland show draws
    // without Qt's windows; Qt starts offscreen there.)
    std::string qtPlatform;
    // Set when no display can be opened or QT_QPA_PLATFORM names a platform
    // Ravelmoor does not run on: the one line to say, before any toolkit
    // could end the program outright.
    std::string error;
};

// A Wayland session: WAYLAND_DISPLAY names a compositor.
bool InWaylandSession();

// Every run mode of the entry runs on X11 or Wayland only. QT_QPA_PLATFORM
// may name "xcb", a Wayland platform ("wayland", "wayland-egl" ...) or a
// list of them tried in order ("wayland;xcb"); any other of Qt's platforms
// is refused: "vnc" would serve the screen to the network, "eglfs" and
// "linuxfb" draw on the console with no display server, "offscreen" and
// "minimal" show nothing, and a name Qt has no plugin for would abort it.

// Where the full-screen show goes. With QT_QPA_PLATFORM unset, a Wayland
// session gets the native path, unless its compositor is gone while the X
// server of DISPLAY answers (a WAYLAND_DISPLAY left behind); outside one,
// X11. The Wayland connection itself is the show's to make; X11 is probed
// here.
DisplayChoice ChooseShowDisplay();

// Where Qt opens the dialogs: the same rules, and then, with nothing
// chosen by the user, Xwayland on GNOME (where only X11 windows may ask
// to be centred), Qt's Wayland platform where its plugin is installed and
// the compositor answers, X11 otherwise. Every platform chosen has
// answered, so Qt never tries one that cannot start.
DisplayChoice ChooseDialogDisplay();

}  // namespace ravelmoor::linux_entry
