#pragma once

#include <string>

namespace ravelmoor::linux_entry {

// The display system a run draws on.
enum class DisplaySystem {
    Wayland,  // the compositor named by WAYLAND_DISPLAY
    X11,      // the X server named by DISPLAY, through Qt's xcb platform
    Other,    // QT_QPA_PLATFORM names another of Qt's platforms: Qt's to open
};

struct DisplayChoice {
    DisplaySystem system = DisplaySystem::X11;
    // Set when no display can be opened: the one line to say, before any
    // toolkit could end the program outright.
    std::string error;
};

// A Wayland session: WAYLAND_DISPLAY names a compositor.
bool InWaylandSession();

// Where the full-screen show goes. QT_QPA_PLATFORM is respected: "xcb"
// keeps the show on X11 (Xwayland included), "wayland" asks for the native
// path, any other is left to Qt. Unset, a Wayland session gets the native
// path and otherwise X11. The Wayland connection itself is the show's to
// make; X11 is probed here.
DisplayChoice ChooseShowDisplay();

// Where Qt opens the dialogs: the same rules, and then, with nothing
// chosen by the user, Xwayland on GNOME (where only X11 windows may ask
// to be centred), Qt's Wayland platform where its plugin is installed and
// the compositor answers, X11 otherwise. The choice is handed to Qt
// through QT_QPA_PLATFORM in this process, so Qt never tries a platform
// that cannot start.
DisplayChoice ChooseDialogDisplay();

// Whether some display can show a message box now, for the last-resort
// error; sets QT_QPA_PLATFORM as ChooseDialogDisplay does.
bool CanShowMessageBox();

}  // namespace ravelmoor::linux_entry
