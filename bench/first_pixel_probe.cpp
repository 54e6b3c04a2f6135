// Starts a command and times, from its exec, the first lit pixel at (X, Y)
// of the X display, read with GetImage every millisecond, and on the way
// the running flag appearing in the settings file (--flag FILE) and the
// first window mapped under the root (or under --watch WINDOW). Prints one
// line, "pixel FLAG_MS MAP_MS PIXEL_MS" (-1 for what never came), then ends
// the command with SIGTERM. A pixel counts as lit when it is neither black
// nor the stand-in host's grey (0x808080). Unless --cold, a black window
// over the whole screen is mapped and destroyed first, so the X server has
// written all of its screen memory once before the timing starts.
//   first_pixel_probe [--cold] [--flag FILE] [--watch WINDOW] X Y COMMAND [ARG...]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A new Xvfb's screen memory is handed to it by the system page by page as
// it is first written, which a real display's never is: one black window
// over all of it makes it resident.
void WriteTheWholeScreenOnce(xcb_connection_t* connection, const xcb_screen_t* screen) {
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                      screen->width_in_pixels, screen->height_in_pixels, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool exposed = (event->response_type & 0x7f) == XCB_EXPOSE;
        std::free(event);
        if (exposed) break;
    }
    xcb_destroy_window(connection, window);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool FlagSet(const char* file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("IS_RUNNING=1") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    const char* flagFile = nullptr;
    xcb_window_t watched = 0;
    bool cold = false;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (std::strcmp(argv[i], "--cold") == 0) {
            cold = true;
            --i;
        } else if (std::strcmp(argv[i], "--flag") == 0) {
            flagFile = argv[i + 1];
        } else if (std::strcmp(argv[i], "--watch") == 0) {
            watched = static_cast<xcb_window_t>(std::strtoul(argv[i + 1], nullptr, 0));
        }
    }
    if (argc - i < 3) {
        std::fprintf(stderr,
                     "usage: %s [--cold] [--flag FILE] [--watch WINDOW] X Y COMMAND [ARG...]\n",
                     argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[i]);
    const int y = std::atoi(argv[i + 1]);
    char** command = argv + i + 2;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "first_pixel_probe: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = screen->root;
    if (!cold) WriteTheWholeScreenOnce(connection, screen);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, watched ? watched : root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::perror("first_pixel_probe: exec");
        _exit(127);
    }
    double flagMs = -1, mapMs = -1, pixelMs = -1;
    while (MillisecondsSince(start) < 30'000) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mapMs < 0) {
                mapMs = MillisecondsSince(start);
            }
            std::free(event);
        }
        if (flagFile && flagMs < 0 && FlagSet(flagFile)) flagMs = MillisecondsSince(start);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), 1, 1, ~0u),
            nullptr);
        if (image && xcb_get_image_data_length(image) >= 4) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, xcb_get_image_data(image), 4);
            pixel &= 0xFFFFFFu;
            if (pixel != 0 && pixel != 0x808080u) pixelMs = MillisecondsSince(start);
        }
        std::free(image);
        if (pixelMs >= 0) break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_pixel_probe: the command ended before drawing\n");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("pixel %.1f %.1f %.1f\n", flagMs, mapMs, pixelMs);
    std::fflush(stdout);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    return pixelMs >= 0 ? 0 : 1;
}
