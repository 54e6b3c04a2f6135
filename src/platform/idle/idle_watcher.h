#pragma once

#include <cstdint>
#include <string>

namespace ravelmoor::idle {

struct WatchRequest {
    std::string program;    // the ravelmoor to run as `PROGRAM /s`
    std::uint32_t seconds;  // the idle time
};

// The idle copy's whole run: finds what tells of idle in this session,
// then waits on it, runs a show each time the session goes idle and waits
// again, until a quit signal (code 0, the show ended with it) or a lost
// display or bus (code 1). Leaves at once, code 0 with one line, where an
// X11 screen-saver host is at work or another idle copy watches the same
// display.
int WatchForIdle(const WatchRequest& request);

}  // namespace ravelmoor::idle
