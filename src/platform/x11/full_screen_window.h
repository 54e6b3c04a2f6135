#pragma once

#include <xcb/xcb.h>

#include "platform/x11/monitors.h"

namespace ravelmoor::x11 {

// The atoms the show's windows use, asked for once.
struct ShowAtoms {
    xcb_atom_t wmProtocols = XCB_NONE;
    xcb_atom_t wmDeleteWindow = XCB_NONE;
    xcb_atom_t netWmPing = XCB_NONE;
    xcb_atom_t netWmName = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t netWmState = XCB_NONE;
    xcb_atom_t netWmStateFullscreen = XCB_NONE;
    xcb_atom_t netWmStateAbove = XCB_NONE;
    xcb_atom_t netWmStateStaysOnTop = XCB_NONE;
    xcb_atom_t netWmWindowType = XCB_NONE;
    xcb_atom_t netWmWindowTypeNormal = XCB_NONE;
    xcb_atom_t netWmPid = XCB_NONE;
    xcb_atom_t netActiveWindow = XCB_NONE;
    xcb_atom_t motifWmHints = XCB_NONE;

    static ShowAtoms Ask(xcb_connection_t* connection);
};

// What every window of the show is made with: black, painted by the server
// itself whenever it is mapped, resized or uncovered; the pointer hidden
// over it; named "Ravelmoor" (class ravelmoor); without a frame, above
// every other window, full screen on its monitor, as a window manager
// is asked for each; and, without one, placed over the monitor itself.
class FullScreenWindows {
public:
    FullScreenWindows(xcb_connection_t* connection, const xcb_screen_t& screen);
    ~FullScreenWindows();
    FullScreenWindows(const FullScreenWindows&) = delete;
    FullScreenWindows& operator=(const FullScreenWindows&) = delete;

    const ShowAtoms& Atoms() const { return atoms_; }

    // A new window over `monitor`, not yet mapped, taking keys, pointer
    // movements and focus changes; `owner` (a transient's main window) or
    // XCB_NONE.
    xcb_window_t Create(const Monitor& monitor, xcb_window_t owner, bool exposures);
    // Moves it over `monitor`.
    void Place(xcb_window_t window, const Monitor& monitor);
    // Gives it the keyboard, as a window manager is asked to.
    void Activate(xcb_window_t window);
    // Answers a window manager's messages; true when it asks to close.
    bool AnswerClientMessage(const xcb_client_message_event_t& message);

private:
    xcb_connection_t* connection_;
    const xcb_screen_t& screen_;
    ShowAtoms atoms_;
    xcb_cursor_t blankCursor_ = XCB_NONE;
};

}  // namespace ravelmoor::x11
