#pragma once

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/idle/idle_source.h"

namespace ravelmoor::idle {

// The X server's own idle time: the SYNC extension's IDLETIME counter
// (milliseconds since the last input) with two alarms, one when it climbs
// past the idle time and one when input brings it back down. The server
// wakes the copy only then, and no setting of the server's is changed (the
// screen-saver extension would need its time-out set). Whatever resets the
// server's idle time (input, XResetScreenSaver as `xset s reset` and video
// players call it) keeps the show off.
class X11Idle final : public IdleSource {
public:
    // nullptr when no X server answers or it lacks the counter; `why` says.
    static std::unique_ptr<X11Idle> Open(std::uint32_t timeoutMs, std::string& why);
    ~X11Idle() override;

    std::string Name() const override { return "the X server's IDLETIME counter"; }
    int Fd() const override { return xcb_get_file_descriptor(connection_); }
    void Flush() override { xcb_flush(connection_); }
    bool Dispatch(bool ready) override;
    std::string LostReason() const override { return "lost the X display"; }

private:
    explicit X11Idle(xcb_connection_t* connection) : connection_(connection) {}
    xcb_sync_alarm_t Alarm(xcb_sync_counter_t counter, std::int64_t value, bool upwards);

    xcb_connection_t* connection_;
    std::uint8_t alarmEvent_ = 0;
    xcb_sync_alarm_t idleAlarm_ = 0;
    xcb_sync_alarm_t activeAlarm_ = 0;
    bool idleAtStart_ = false;
};

}  // namespace ravelmoor::idle
