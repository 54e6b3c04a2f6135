#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/idle/idle_source.h"

namespace ravelmoor::idle {

class SessionBus;

// GNOME's idle monitor on the session bus (org.gnome.Mutter.IdleMonitor),
// for GNOME Shell, which offers no Wayland idle protocol. An idle watch
// fires each time the idle time passes the wait; a user-active watch,
// asked for after each, fires once at the next input. The watches belong
// to this connection and go with it.
class MutterIdle final : public IdleSource {
public:
    // nullptr when the bus has no idle monitor; `why` says so.
    static std::unique_ptr<MutterIdle> Open(SessionBus& bus, std::uint32_t timeoutMs,
                                            std::string& why);
    ~MutterIdle() override;

    std::string Name() const override { return "GNOME's idle monitor"; }
    int Fd() const override { return -1; }
    bool Dispatch(bool) override { return !gone_; }
    std::string LostReason() const override { return "lost GNOME's idle monitor"; }

private:
    explicit MutterIdle(sd_bus* bus) : bus_(bus) {}
    static int OnWatchFired(sd_bus_message* message, void* data, sd_bus_error*);
    static int OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*);
    // Adds a watch by the method named; 0 when the monitor refuses.
    std::uint32_t AddWatch(const char* method, std::uint64_t intervalMs = 0,
                           std::string* why = nullptr);

    sd_bus* bus_;
    sd_bus_slot* firedSlot_ = nullptr;
    sd_bus_slot* ownerSlot_ = nullptr;
    std::uint32_t idleWatch_ = 0;
    std::uint32_t activeWatch_ = 0;
    bool gone_ = false;
};

}  // namespace ravelmoor::idle
