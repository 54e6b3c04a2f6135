/*
 * Reads the monitor layout through RandR, works out a monitor's frame time and asks for news of
 * changes. ReadMonitors gives a list that is never empty, ShowMonitor picks an index into it, and
 * FrameNanoseconds starts from the output stored in the chosen entry. WatchMonitors returns the
 * event base that TellsOfMonitors needs to recognise RandR's events. The queries block until the
 * server replies.
 */
#include "platform/x11/monitors.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>

namespace ravelmoor::x11 {
namespace {

// xcb allocates its replies with malloc, so they must go back through free and not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

bool HasMonitors(xcb_connection_t* connection) {
    // This record belongs to xcb's own cache and must not be freed, unlike the replies.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present) return false;
    Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    // GetMonitors came with RandR 1.5: a server at 1.4 is turned down, 1.5 and 2.0 pass.
    return version && (version->major_version > 1 ||
                       (version->major_version == 1 && version->minor_version >= 5));
}

}  // namespace

std::vector<Monitor> ReadMonitors(xcb_connection_t* connection, const xcb_screen_t& screen) {
    std::vector<Monitor> monitors;
    if (HasMonitors(connection)) {
        // The last argument, 1, asks for active monitors only.
        Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
            connection, xcb_randr_get_monitors(connection, screen.root, 1), nullptr));
        if (reply) {
            for (auto m = xcb_randr_get_monitors_monitors_iterator(reply.get()); m.rem;
                 xcb_randr_monitor_info_next(&m)) {
                Monitor monitor;
                monitor.left = m.data->x;
                monitor.top = m.data->y;
                monitor.width = m.data->width;
                monitor.height = m.data->height;
                monitor.primary = m.data->primary != 0;
                if (xcb_randr_monitor_info_outputs_length(m.data) > 0) {
                    // A monitor may span several outputs; the first one stands for it when its
                    // frame time is read.
                    monitor.output = xcb_randr_monitor_info_outputs(m.data)[0];
                }
                if (monitor.width > 0 && monitor.height > 0) monitors.push_back(monitor);
            }
        }
    }
    // Reached without RandR 1.5, on a failed reply, or when no entry has a size. The output stays
    // 0, so FrameNanoseconds gives 0 for this monitor.
    if (monitors.empty()) {
        Monitor whole;
        whole.width = screen.width_in_pixels;
        whole.height = screen.height_in_pixels;
        whole.primary = true;
        monitors.push_back(whole);
    }
    return monitors;
}

// An empty list also gives 0, which is then no valid index, so the list must have an entry.
std::size_t ShowMonitor(const std::vector<Monitor>& monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].primary) return i;
    }
    return 0;
}

// Goes from output to CRTC to mode id, then looks that id up in the screen's mode list. An output
// without a CRTC is showing nothing and gives 0, as does a failed reply.
std::int64_t FrameNanoseconds(xcb_connection_t* connection, const xcb_screen_t& screen,
                              const Monitor& monitor) {
    if (monitor.output == 0) return 0;
    Reply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
        connection, xcb_randr_get_output_info(connection, monitor.output, XCB_CURRENT_TIME),
        nullptr));
    if (!output || output->crtc == XCB_NONE) return 0;
    Reply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
        connection, xcb_randr_get_crtc_info(connection, output->crtc, XCB_CURRENT_TIME), nullptr));
    if (!crtc || crtc->mode == XCB_NONE) return 0;
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            connection, xcb_randr_get_screen_resources_current(connection, screen.root), nullptr));
    if (!resources) return 0;
    const xcb_randr_mode_info_t* modes =
        xcb_randr_get_screen_resources_current_modes(resources.get());
    const int count = xcb_randr_get_screen_resources_current_modes_length(resources.get());
    for (int i = 0; i < count; ++i) {
        const xcb_randr_mode_info_t& mode = modes[i];
        if (mode.id != crtc->mode) continue;
        // A double, since halving an interlaced mode's 1125 lines gives 562.5. With 1125 lines of
        // 2200 pixels at 148500000 Hz, a frame is 2475000 pixels, or 16666666 ns once the fraction
        // is cut.
        double lines = mode.vtotal;
        if (mode.mode_flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN) lines *= 2;
        if (mode.mode_flags & XCB_RANDR_MODE_FLAG_INTERLACE) lines /= 2;
        const double pixels = lines * mode.htotal;
        if (pixels <= 0 || mode.dot_clock == 0) return 0;
        return static_cast<std::int64_t>(pixels * 1e9 / mode.dot_clock);
    }
    return 0;
}

int WatchMonitors(xcb_connection_t* connection, const xcb_screen_t& screen) {
    // A monitor set or deleted (xrandr --setmonitor) reaches clients only
    // as a ConfigureNotify of the root window.
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // This replaces the whole event mask this connection has on the root, so other root events
    // wanted on it must be added to the same mask.
    xcb_change_window_attributes(connection, screen.root, XCB_CW_EVENT_MASK, &structure);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present) return -1;
    xcb_randr_select_input(connection, screen.root,
                           XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
    return randr->first_event;
}

bool TellsOfMonitors(const xcb_generic_event_t& event, const xcb_screen_t& screen, int firstEvent) {
    // The top bit marks an event sent by another client with SendEvent; it is masked off so the
    // type still compares equal.
    const int type = event.response_type & 0x7f;
    if (type == XCB_CONFIGURE_NOTIFY) {
        return reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == screen.root;
    }
    if (firstEvent < 0) return false;
    // Output and CRTC changes both arrive as XCB_RANDR_NOTIFY, told apart only by a subcode that
    // is not needed here.
    return type == firstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
           type == firstEvent + XCB_RANDR_NOTIFY;
}

}  // namespace ravelmoor::x11
