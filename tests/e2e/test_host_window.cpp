// A stand-in for a screen-saver host and for a window manager's ear.
//   test_host_window [WIDTHxHEIGHT+X+Y [input-only]]
//       opens a plain window, as XScreenSaver opens one per monitor (or an
//       input-only one, which nothing can be drawn in), prints its id in
//       hex on stdout and keeps it until it is killed (its window goes with
//       its connection). Default 640x480+0+0.
//   test_host_window --requests-to-wm
//       prints a line for every request a client sends a window manager
//       through the root window (client messages such as _NET_WM_STATE, and
//       ICCCM's synthetic unmap), as a window manager would receive them,
//       until it is killed. It prints "listening" once it listens.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string AtomName(xcb_connection_t* connection, xcb_atom_t atom) {
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
    if (!reply) return "atom " + std::to_string(atom);
    std::string name(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

int ListenAsWindowManager(xcb_connection_t* connection, xcb_screen_t* screen) {
    // A window manager selects SubstructureRedirect on the root; only one
    // client may, so this one selects both notify masks, which receive the
    // same requests (they are sent with StructureNotify and
    // SubstructureRedirect, or SubstructureNotify and SubstructureRedirect).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("listening\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool synthetic = (event->response_type & 0x80) != 0;
        switch (event->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                std::printf("client message %s for window 0x%x\n",
                            AtomName(connection, message->type).c_str(), message->window);
                break;
            }
            default:
                if (synthetic) {
                    std::printf("synthetic event %d\n", event->response_type & 0x7f);
                }
                break;
        }
        std::fflush(stdout);
        std::free(event);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned width = 640, height = 480;
    int x = 0, y = 0;
    const bool listen = argc > 1 && std::strcmp(argv[1], "--requests-to-wm") == 0;
    const bool inputOnly = argc > 2 && std::strcmp(argv[2], "input-only") == 0;
    if (!listen && argc > 1 && std::sscanf(argv[1], "%ux%u+%d+%d", &width, &height, &x, &y) != 4) {
        std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT+X+Y [input-only]] | --requests-to-wm\n",
                     argv[0]);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "test_host_window: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    xcb_screen_t* screen = screens.data;
    if (listen) return ListenAsWindowManager(connection, screen);

    // A grey background: a guest that draws nothing leaves it showing.
    // Override-redirect, as a host's windows are: no window manager places
    // them, and no test window manager hears of them.
    const xcb_window_t window = xcb_generate_id(connection);
    if (inputOnly) {
        const uint32_t values[] = {1u};
        xcb_create_window(connection, 0, window, screen->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
    } else {
        const uint32_t values[] = {0x808080u, 1u};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root,
                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    }
    xcb_map_window(connection, window);
    // The id is printed once the window is on the server.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("0x%x\n", window);
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) std::free(event);
    xcb_disconnect(connection);
    return 0;
}
