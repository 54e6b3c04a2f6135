/*
 * Wraps one sd-bus connection for a poll loop: Fd, Events and TimeoutMs say what to wait for and
 * how long, and Process then runs the handlers that are due. The two name queries are blocking
 * calls to the bus daemon. The object owns the connection, so users of the raw pointer from Bus
 * must be gone before it.
 */
#include "platform/idle/session_bus.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <ctime>

namespace ravelmoor::idle {

std::unique_ptr<SessionBus> SessionBus::Open() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return nullptr;
    return std::unique_ptr<SessionBus>(new SessionBus(bus));
}

SessionBus::~SessionBus() { sd_bus_flush_close_unref(bus_); }

int SessionBus::Fd() const { return sd_bus_get_fd(bus_); }

short SessionBus::Events() const {
    const int events = sd_bus_get_events(bus_);
    return events < 0 ? 0 : static_cast<short>(events);
}

// sd-bus gives an absolute time in microseconds on the monotonic clock, so the same clock is read
// here. The rest is rounded up: 1500 µs left gives 2 ms, where 1 ms would wake the loop too early.
int SessionBus::TimeoutMs() const {
    std::uint64_t when = 0;
    if (sd_bus_get_timeout(bus_, &when) < 0 || when == UINT64_MAX) return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
                                static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
    if (when <= nowUs) return 0;
    return static_cast<int>((when - nowUs + 999) / 1000);
}

// One sd_bus_process call handles at most one step; a positive result means there may be more, and
// 0 that nothing is left to do.
bool SessionBus::Process() {
    for (;;) {
        const int r = sd_bus_process(bus_, nullptr);
        if (r < 0) return false;
        if (r == 0) return sd_bus_is_open(bus_) > 0;
    }
}

bool SessionBus::NameHasOwner(const char* name) const {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // "b" is read into an int, not a bool. A failed call leaves it 0, which counts as no owner.
    int has = 0;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s",
                           name) >= 0) {
        if (sd_bus_message_read(reply, "b", &has) < 0) has = 0;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return has != 0;
}

std::string SessionBus::NameOwner(const char* name) const {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const char* owner = nullptr;
    std::string found;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s",
                           name) >= 0 &&
        sd_bus_message_read(reply, "s", &owner) >= 0 && owner) {
        // The string belongs to the reply, so it is copied before the reply is released.
        found = owner;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return found;
}

}  // namespace ravelmoor::idle
