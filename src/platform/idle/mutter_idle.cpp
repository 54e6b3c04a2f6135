/*
 * Asks GNOME's idle monitor for watches over the shared bus connection and turns its WatchFired
 * signals into Idle and Active through Tell. Open subscribes first and then places the standing
 * idle watch; each time that one fires, a one-shot watch for the next input is added. The handlers
 * run from sd-bus's own processing of the connection, so the object has no descriptor to poll.
 * Once the monitor's bus name changes hands, gone_ stays set and Dispatch answers false.
 */
#include "platform/idle/mutter_idle.h"

#include <systemd/sd-bus.h>

#include <string_view>

#include "platform/idle/session_bus.h"

namespace ravelmoor::idle {
namespace {

constexpr const char* kService = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";

}  // namespace

std::unique_ptr<MutterIdle> MutterIdle::Open(SessionBus& bus, std::uint32_t timeoutMs,
                                             std::string& why) {
    if (!bus.NameHasOwner(kService)) {
        why = "the session bus has no GNOME idle monitor";
        return nullptr;
    }
    std::unique_ptr<MutterIdle> idle(new MutterIdle(bus.Bus()));
    // Listening first, so no signal goes by before the watch exists. The
    // signals come from the monitor's unique name, which is what a match
    // compares here.
    const std::string owner = bus.NameOwner(kService);
    // With no owner found the sender filter is null, which matches a signal from any sender. The
    // handlers keep the raw pointer, which stays valid when the unique_ptr is moved out to the
    // caller.
    sd_bus_match_signal(idle->bus_, &idle->firedSlot_, owner.empty() ? nullptr : owner.c_str(),
                        kPath, kInterface, "WatchFired", &MutterIdle::OnWatchFired, idle.get());
    sd_bus_add_match(idle->bus_, &idle->ownerSlot_,
                     "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                     "member='NameOwnerChanged',arg0='org.gnome.Mutter.IdleMonitor'",
                     &MutterIdle::OnOwnerChanged, idle.get());
    // On refusal idleWatch_ stays 0, so the destructor that runs on this return drops the slots
    // but sends no RemoveWatch.
    idle->idleWatch_ = idle->AddWatch("AddIdleWatch", timeoutMs, &why);
    if (!idle->idleWatch_) return nullptr;
    return idle;
}

MutterIdle::~MutterIdle() {
    sd_bus_slot_unref(firedSlot_);
    sd_bus_slot_unref(ownerSlot_);
    // The slots go first, so no handler can reach an object being torn down. A monitor that has
    // gone took its watches along, so nothing is left to remove there.
    if (!gone_ && idleWatch_ && sd_bus_is_open(bus_) > 0) {
        sd_bus_call_method(bus_, kService, kPath, kInterface, "RemoveWatch", nullptr, nullptr, "u",
                           idleWatch_);
    }
}

std::uint32_t MutterIdle::AddWatch(const char* method, std::uint64_t intervalMs, std::string* why) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::uint32_t id = 0;
    // An interval of 0 stands for a method without arguments, as AddUserActiveWatch is called. "t"
    // makes sd-bus read 64 bits from the variable arguments, so the interval must be a 64-bit type
    // here.
    const int r = intervalMs ? sd_bus_call_method(bus_, kService, kPath, kInterface, method, &error,
                                                  &reply, "t", intervalMs)
                             : sd_bus_call_method(bus_, kService, kPath, kInterface, method, &error,
                                                  &reply, "");
    if (r < 0 || sd_bus_message_read(reply, "u", &id) < 0) {
        id = 0;
        if (why)
            *why = std::string("GNOME's idle monitor refused a watch: ") +
                   (error.message ? error.message : "no answer");
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return id;
}

int MutterIdle::OnWatchFired(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<MutterIdle*>(data);
    std::uint32_t id = 0;
    if (sd_bus_message_read(message, "u", &id) < 0) return 0;
    // Id 0 means no watch, so it must never match an activeWatch_ that is 0 as well. Ids of
    // neither watch are ignored.
    if (id && id == self->idleWatch_) {
        // The watch for the next input first, so none goes unseen.
        self->activeWatch_ = self->AddWatch("AddUserActiveWatch");
        self->Tell(IdleChange::Idle);
    } else if (id && id == self->activeWatch_) {
        // The active watch is spent after one firing, while idleWatch_ keeps its id for the next
        // idle spell.
        self->activeWatch_ = 0;
        self->Tell(IdleChange::Active);
    }
    return 0;
}

int MutterIdle::OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    const char* name = nullptr;
    const char* before = nullptr;
    const char* after = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0) return 0;
    // The shell restarted or ended: the watches went with it.
    if (std::string_view(name) == kService) static_cast<MutterIdle*>(data)->gone_ = true;
    return 0;
}

}  // namespace ravelmoor::idle
