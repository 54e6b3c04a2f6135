#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "platform/x11/shm_presenter.h"

namespace ravelmoor::x11 {

// The show's own connection to the X server of DISPLAY, and the screen it
// names.
class Display {
public:
    // Null with `error` set (one line) where the server cannot be reached.
    static std::unique_ptr<Display> Open(std::string& error);

    xcb_connection_t* Connection() const { return connection_.get(); }
    const xcb_screen_t& Screen() const { return *screen_; }
    int Fd() const { return xcb_get_file_descriptor(connection_.get()); }
    bool Lost() const { return xcb_connection_has_error(connection_.get()) != 0; }

private:
    Display(OwnedConnection connection, const xcb_screen_t* screen)
        : connection_(std::move(connection)), screen_(screen) {}

    OwnedConnection connection_;
    const xcb_screen_t* screen_;
};

}  // namespace ravelmoor::x11
