#pragma once

#include <memory>
#include <string>

struct sd_bus;

namespace ravelmoor::idle {

// The session's message bus, through sd-bus: GNOME's idle monitor, the
// desktops' inhibitors and the screen-saver service the idle copy may
// offer all go over this one connection.
class SessionBus {
public:
    // nullptr when the session has no bus.
    static std::unique_ptr<SessionBus> Open();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    sd_bus* Bus() const { return bus_; }
    int Fd() const;
    short Events() const;
    // Milliseconds until sd-bus wants to run again (a call's time limit);
    // -1 for never.
    int TimeoutMs() const;
    // Handles every message waiting; false once the bus is gone.
    bool Process();
    bool NameHasOwner(const char* name) const;
    // The unique name that owns `name` now; empty when none does.
    std::string NameOwner(const char* name) const;

private:
    explicit SessionBus(sd_bus* bus) : bus_(bus) {}
    sd_bus* bus_;
};

}  // namespace ravelmoor::idle
