#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ravelmoor::x11 {

// One monitor of the screen, in the screen's pixels.
struct Monitor {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
    std::uint32_t output = 0;  // its first RandR output; 0 for none

    bool SamePlace(const Monitor& other) const {
        return left == other.left && top == other.top && width == other.width &&
               height == other.height;
    }
};

// The screen's monitors as RandR (1.5) lists them, or the whole screen as
// the one monitor where the server lists none.
std::vector<Monitor> ReadMonitors(xcb_connection_t* connection, const xcb_screen_t& screen);

// The one the show goes on: the primary monitor, else the first.
std::size_t ShowMonitor(const std::vector<Monitor>& monitors);

// Nanoseconds a frame of the monitor's mode lasts; 0 where it is unknown.
std::int64_t FrameNanoseconds(xcb_connection_t* connection, const xcb_screen_t& screen,
                              const Monitor& monitor);

// Asks the server to tell of monitors, outputs and modes that change, and
// of the screen's size. Returns the first event number of RandR, or -1
// where it has none.
int WatchMonitors(xcb_connection_t* connection, const xcb_screen_t& screen);

// Whether `event` (from an event queue) is one WatchMonitors asked for.
bool TellsOfMonitors(const xcb_generic_event_t& event, const xcb_screen_t& screen, int firstEvent);

}  // namespace ravelmoor::x11
