/*
 * Answers whether an application holds the screen saver off, and tells the listener when an
 * inhibitor goes. It combines two sources: the session manager, asked afresh over the bus each
 * time, and the ScreenSaverService this copy may offer. Releases from both end in the one
 * released_ callback. Without a bus both are absent and nothing counts as inhibited.
 */
#include "platform/idle/desktop_inhibitors.h"

#include <systemd/sd-bus.h>

#include "platform/idle/screensaver_service.h"
#include "platform/idle/session_bus.h"

namespace ravelmoor::idle {
namespace {

constexpr const char* kSessionManager = "org.gnome.SessionManager";
// GSM_INHIBITOR_FLAG_IDLE: "do not mark the session idle".
constexpr std::uint32_t kIdleFlag = 8;

}  // namespace

DesktopInhibitors::DesktopInhibitors(SessionBus* bus) : bus_(bus) {
    if (!bus_) return;
    sd_bus_match_signal(bus_->Bus(), &removedSlot_, nullptr, "/org/gnome/SessionManager",
                        kSessionManager, "InhibitorRemoved", &DesktopInhibitors::OnInhibitorRemoved,
                        this);
}

DesktopInhibitors::~DesktopInhibitors() {
    service_.reset();
    sd_bus_slot_unref(removedSlot_);
}

bool DesktopInhibitors::OfferService() {
    // An existing owner of the name is left in place; its inhibitors are not asked for here.
    if (!bus_ || bus_->NameHasOwner("org.freedesktop.ScreenSaver")) return false;
    service_ = ScreenSaverService::Offer(*bus_);
    if (service_) {
        // released_ is looked up when the release comes, so OnReleased may be called after the
        // service is offered.
        service_->OnReleased([this] {
            if (released_) released_();
        });
    }
    return service_ != nullptr;
}

bool DesktopInhibitors::Inhibited() const {
    if (service_ && service_->Inhibited()) return true;
    if (!bus_ || !bus_->NameHasOwner(kSessionManager)) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // sd-bus stores a "b" value in an int, not a bool. A failed call or an unreadable reply leaves
    // it 0, so errors count as not inhibited.
    int inhibited = 0;
    if (sd_bus_call_method(bus_->Bus(), kSessionManager, "/org/gnome/SessionManager",
                           kSessionManager, "IsInhibited", &error, &reply, "u", kIdleFlag) >= 0) {
        if (sd_bus_message_read(reply, "b", &inhibited) < 0) inhibited = 0;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return inhibited != 0;
}

void DesktopInhibitors::OnReleased(std::function<void()> released) {
    released_ = std::move(released);
}

void DesktopInhibitors::SetShowRunning(bool running) {
    if (service_) service_->SetActive(running);
}

std::string DesktopInhibitors::Describe() const {
    std::string said;
    if (bus_ && bus_->NameHasOwner(kSessionManager)) said = "the session manager's inhibitors";
    if (service_) {
        if (!said.empty()) said += " and ";
        said += "inhibitors through org.freedesktop.ScreenSaver, offered here";
    }
    return said;
}

int DesktopInhibitors::OnInhibitorRemoved(sd_bus_message*, void* data, sd_bus_error*) {
    auto* self = static_cast<DesktopInhibitors*>(data);
    if (self->released_) self->released_();
    // Zero lets sd-bus go on to other handlers of the same message.
    return 0;
}

}  // namespace ravelmoor::idle
