/*
 * Opens the default X connection and finds the screen it names; the screen pointer lies in setup
 * data that belongs to the connection, so it lasts only as long as that.
 */
#include "platform/x11/display.h"

#include <cstdlib>

namespace ravelmoor::x11 {

std::unique_ptr<Display> Display::Open(std::string& error) {
    int screenNumber = 0;
    OwnedConnection connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get())) {
        const char* name = std::getenv("DISPLAY");
        error = std::string("could not connect to display ") + (name ? name : "(DISPLAY is unset)");
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // Stopping with one left keeps the iterator on a real screen.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
    return std::unique_ptr<Display>(new Display(std::move(connection), screens.data));
}

}  // namespace ravelmoor::x11
