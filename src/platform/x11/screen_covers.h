#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <vector>

#include "platform/x11/full_screen_window.h"
#include "platform/x11/monitors.h"

namespace ravelmoor::x11 {

// A black window over every monitor but the show's while the show runs,
// following monitors as they come, go and move. The server paints them;
// keys and pointer movements over them are the show's to read.
class ScreenCovers {
public:
    ScreenCovers(xcb_connection_t* connection, FullScreenWindows& windows, xcb_window_t show);
    ~ScreenCovers();
    ScreenCovers(const ScreenCovers&) = delete;
    ScreenCovers& operator=(const ScreenCovers&) = delete;

    // One window over each of `monitors` but the one at `show`.
    void Follow(const std::vector<Monitor>& monitors, std::size_t show);
    bool Holds(xcb_window_t window) const;
    int Count() const { return static_cast<int>(covers_.size()); }

private:
    struct Cover {
        Monitor where;
        xcb_window_t window;
    };

    xcb_connection_t* connection_;
    FullScreenWindows& windows_;
    xcb_window_t show_;
    std::vector<Cover> covers_;
};

}  // namespace ravelmoor::x11
