/*
 * Answers Inhibit, UnInhibit and GetActive on the session bus and keeps the list of programs that
 * hold the show off. Inhibit files an entry under a new cookie and watches the caller's unique
 * name; the entry goes by UnInhibit, by the caller leaving the bus, or by the loss of the service
 * name. Each of these ways ends in Release once no inhibitor is left, which runs the callback set
 * through OnReleased. The static handlers get the service object back through sd-bus's data
 * pointer.
 */
#include "platform/idle/screensaver_service.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/idle/session_bus.h"

namespace ravelmoor::idle {
namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

}  // namespace

// Walks the list entry by entry and stops at the first known desktop: "ubuntu:GNOME" fails on
// "ubuntu", drops seven characters with the colon, then matches "GNOME". An empty list gives
// false.
bool DesktopOffersScreenSaver(std::string_view currentDesktop) {
    static constexpr std::string_view kOwnService[] = {"GNOME",      "KDE",      "XFCE",  "MATE",
                                                       "X-Cinnamon", "Cinnamon", "LXQt",  "Budgie",
                                                       "Unity",      "Pantheon", "Deepin"};
    while (!currentDesktop.empty()) {
        const std::size_t colon = currentDesktop.find(':');
        // Without a colon find gives npos, and substr then takes all that is left.
        const std::string_view one = currentDesktop.substr(0, colon);
        for (const std::string_view known : kOwnService) {
            // The sizes are compared first because std::equal reads as many characters from
            // `known` as `one` has. Setting bit 0x20 folds ASCII case: 'K' (0x4B) and 'k' (0x6B)
            // both become 0x6B, and '-' (0x2D) has the bit already.
            if (one.size() == known.size() &&
                std::equal(one.begin(), one.end(), known.begin(),
                           [](char a, char b) { return (a | 0x20) == (b | 0x20); })) {
                return true;
            }
        }
        if (colon == std::string_view::npos) break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return false;
}

// The order matters: the objects stand and NameLost is listened for before the name is requested,
// so the first call finds its object and an early loss is noticed. On a null return the destructor
// drops whatever slots were made.
std::unique_ptr<ScreenSaverService> ScreenSaverService::Offer(SessionBus& bus) {
    std::unique_ptr<ScreenSaverService> service(new ScreenSaverService(bus.Bus()));
    // Applications call either path: the freedesktop one, or KDE's older
    // /ScreenSaver, which Firefox and Chromium still use.
    if (sd_bus_add_object_vtable(service->bus_, &service->objectSlot_,
                                 "/org/freedesktop/ScreenSaver", kInterface, Vtable(),
                                 service.get()) < 0 ||
        sd_bus_add_object_vtable(service->bus_, &service->legacyObjectSlot_, "/ScreenSaver",
                                 kInterface, Vtable(), service.get()) < 0) {
        return nullptr;
    }
    sd_bus_match_signal(service->bus_, &service->nameLostSlot_, "org.freedesktop.DBus", nullptr,
                        "org.freedesktop.DBus", "NameLost", &ScreenSaverService::OnNameLost,
                        service.get());
    // Without the queue flag the request fails at once when the name is held, instead of waiting
    // in line for it. The replacement flag lets a later service that asks to replace the owner
    // have the name.
    if (sd_bus_request_name(service->bus_, kName, SD_BUS_NAME_ALLOW_REPLACEMENT) < 0) {
        return nullptr;
    }
    return service;
}

// All slots are dropped before the members they point at go away, so no handler runs on a dead
// object. The name is given back only while the connection is still open.
ScreenSaverService::~ScreenSaverService() {
    for (auto& [owner, slot] : ownerWatches_) sd_bus_slot_unref(slot);
    sd_bus_slot_unref(nameLostSlot_);
    sd_bus_slot_unref(objectSlot_);
    sd_bus_slot_unref(legacyObjectSlot_);
    if (sd_bus_is_open(bus_) > 0) sd_bus_release_name(bus_, kName);
}

int ScreenSaverService::Inhibit(sd_bus_message* call, void* data, sd_bus_error*) {
    auto* self = static_cast<ScreenSaverService*>(data);
    const char* application = nullptr;
    const char* reason = nullptr;
    const int r = sd_bus_message_read(call, "ss", &application, &reason);
    // A negative return makes sd-bus answer the caller with an error.
    if (r < 0) return r;
    const std::string owner =
        sd_bus_message_get_sender(call) ? sd_bus_message_get_sender(call) : "";
    // A caller's second Inhibit finds its watch in place and adds none. The arg0 filter limits the
    // match to this one unique name.
    if (!self->ownerWatches_.contains(owner) && !owner.empty()) {
        const std::string rule =
            "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
            "member='NameOwnerChanged',arg0='" +
            owner + "'";
        sd_bus_slot* slot = nullptr;
        sd_bus_add_match(self->bus_, &slot, rule.c_str(), &ScreenSaverService::OnOwnerChanged,
                         self);
        self->ownerWatches_[owner] = slot;
    }
    const std::uint32_t cookie = self->nextCookie_++;
    // The strings read above belong to the message, so the entry keeps its own copies. Cookies
    // count up from 1: the first caller gets 1, the next request 2, whoever makes it.
    self->inhibitors_[cookie] = {owner, application, reason};
    return sd_bus_reply_method_return(call, "u", cookie);
}

int ScreenSaverService::UnInhibit(sd_bus_message* call, void* data, sd_bus_error* error) {
    auto* self = static_cast<ScreenSaverService*>(data);
    std::uint32_t cookie = 0;
    const int r = sd_bus_message_read(call, "u", &cookie);
    if (r < 0) return r;
    const auto found = self->inhibitors_.find(cookie);
    const char* sender = sd_bus_message_get_sender(call);
    // Only the program that asked may take its inhibitor back.
    if (found == self->inhibitors_.end() || !sender || found->second.owner != sender) {
        return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "no such inhibitor of yours");
    }
    self->Drop(cookie);
    return sd_bus_reply_method_return(call, "");
}

int ScreenSaverService::GetActive(sd_bus_message* call, void* data, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "b", static_cast<ScreenSaverService*>(data)->active_);
}

int ScreenSaverService::OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    const char* name = nullptr;
    const char* before = nullptr;
    const char* after = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0) return 0;
    // An empty new owner means the name has left the bus; for a unique name that is the end of the
    // program's connection.
    if (after && *after == '\0') static_cast<ScreenSaverService*>(data)->DropAllOf(name);
    return 0;
}

int ScreenSaverService::OnNameLost(sd_bus_message* message, void* data, sd_bus_error*) {
    const char* name = nullptr;
    // NameLost comes for whichever name this connection loses, so others are passed over.
    if (sd_bus_message_read(message, "s", &name) < 0 || std::strcmp(name, kName) != 0) return 0;
    // A desktop's own service took the name: its inhibitors are its own
    // now, and calls to take ours back would go to it.
    auto* self = static_cast<ScreenSaverService*>(data);
    self->inhibitors_.clear();
    self->Release();
    return 0;
}

void ScreenSaverService::Drop(std::uint32_t cookie) {
    const auto found = inhibitors_.find(cookie);
    if (found == inhibitors_.end()) return;
    // A copy, since the erase below destroys the entry the owner is read from.
    const std::string owner = found->second.owner;
    inhibitors_.erase(found);
    // A caller with cookies 1 and 2 keeps its watch when 1 is dropped and loses it with 2.
    // Otherwise its leaving the bus could no longer clear cookie 2.
    bool ownerHasMore = false;
    for (const auto& [c, inhibitor] : inhibitors_) ownerHasMore |= inhibitor.owner == owner;
    if (!ownerHasMore) {
        if (auto watch = ownerWatches_.find(owner); watch != ownerWatches_.end()) {
            sd_bus_slot_unref(watch->second);
            ownerWatches_.erase(watch);
        }
    }
    if (inhibitors_.empty()) Release();
}

void ScreenSaverService::DropAllOf(const std::string& owner) {
    for (auto it = inhibitors_.begin(); it != inhibitors_.end();) {
        // erase returns the iterator after the removed entry, so the loop advances exactly once
        // either way.
        it = it->second.owner == owner ? inhibitors_.erase(it) : std::next(it);
    }
    if (auto watch = ownerWatches_.find(owner); watch != ownerWatches_.end()) {
        sd_bus_slot_unref(watch->second);
        ownerWatches_.erase(watch);
    }
    if (inhibitors_.empty()) Release();
}

void ScreenSaverService::Release() {
    // Calling an empty std::function throws, so the callback is checked for before it is run.
    if (released_) released_();
}

// The table is static because sd-bus keeps using it for as long as the objects are registered;
// both paths share it. The strings are D-Bus signatures, arguments first and then the result, and
// must agree with what each handler reads and replies.
const sd_bus_vtable* ScreenSaverService::Vtable() {
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ss", "u", &ScreenSaverService::Inhibit,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("UnInhibit", "u", "", &ScreenSaverService::UnInhibit,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetActive", "", "b", &ScreenSaverService::GetActive,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    return vtable;
}

}  // namespace ravelmoor::idle
