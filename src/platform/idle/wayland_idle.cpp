/*
 * Connects to the Wayland compositor, finds a seat and an idle protocol among its globals, and
 * passes that protocol's two events on as Idle and Active through Tell. Open does the whole setup;
 * after that events arrive only through Dispatch, and requests leave the client's buffer through
 * Flush. Either ext_idle_notifier_v1 or KDE's older protocol will do, and the first is preferred
 * when both are offered.
 */
#include "platform/idle/wayland_idle.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "ext-idle-notify-v1-client-protocol.h"
#include "kde-idle-client-protocol.h"

namespace ravelmoor::idle {

std::unique_ptr<WaylandIdle> WaylandIdle::Open(std::uint32_t timeoutMs, std::string& why) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        why = "no Wayland compositor answers";
        return nullptr;
    }
    std::unique_ptr<WaylandIdle> idle(new WaylandIdle(display));
    // Static because libwayland keeps the pointer to the listener rather than a copy.
    static const wl_registry_listener listener = {&WaylandIdle::Global, &WaylandIdle::GlobalRemove};
    idle->registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(idle->registry_, &listener, idle.get());
    // The round trip returns once the compositor has handled the registry request, so Global has
    // run for each global present by then and the check below can rely on the members.
    if (wl_display_roundtrip(display) < 0) {
        why = "the Wayland compositor hung up";
        return nullptr;
    }
    if (!idle->seat_ || !(idle->notifier_ || idle->kdeIdle_)) {
        why = "the Wayland compositor offers no idle protocol";
        return nullptr;
    }
    idle->Watch(timeoutMs);
    return idle;
}

// Objects go before the managers they came from, and the connection last, since each proxy needs
// it to send its destroy request. The checks cover an Open that gave up halfway.
WaylandIdle::~WaylandIdle() {
    if (notification_) ext_idle_notification_v1_destroy(notification_);
    if (notifier_) ext_idle_notifier_v1_destroy(notifier_);
    if (kdeTimeout_) org_kde_kwin_idle_timeout_release(kdeTimeout_);
    if (kdeIdle_) org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void WaylandIdle::Global(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t) {
    auto* self = static_cast<WaylandIdle*>(data);
    // A string_view makes the comparisons below go by content, not by pointer.
    const std::string_view which(interface);
    // The first seat is the session's; the idle copy needs no other.
    if (which == wl_seat_interface.name && !self->seat_) {
        self->seat_ =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (which == ext_idle_notifier_v1_interface.name) {
        self->notifier_ = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (which == org_kde_kwin_idle_interface.name) {
        self->kdeIdle_ = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
}

// Needs seat_ and at least one of the two managers, which Open has checked. The lambdas stand in
// the protocol's event order: idle first, then resumed.
void WaylandIdle::Watch(std::uint32_t timeoutMs) {
    if (notifier_) {
        static const ext_idle_notification_v1_listener listener = {
            [](void* data, ext_idle_notification_v1*) {
                static_cast<WaylandIdle*>(data)->Tell(IdleChange::Idle);
            },
            [](void* data, ext_idle_notification_v1*) {
                static_cast<WaylandIdle*>(data)->Tell(IdleChange::Active);
            },
        };
        notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, timeoutMs, seat_);
        ext_idle_notification_v1_add_listener(notification_, &listener, this);
        return;
    }
    static const org_kde_kwin_idle_timeout_listener listener = {
        [](void* data, org_kde_kwin_idle_timeout*) {
            static_cast<WaylandIdle*>(data)->Tell(IdleChange::Idle);
        },
        [](void* data, org_kde_kwin_idle_timeout*) {
            static_cast<WaylandIdle*>(data)->Tell(IdleChange::Active);
        },
    };
    // This protocol takes the seat before the timeout, the other way round from the call above.
    kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, timeoutMs);
    org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &listener, this);
}

std::string WaylandIdle::Name() const {
    return notifier_ ? "the compositor's ext_idle_notifier_v1"
                     : "the compositor's org_kde_kwin_idle";
}

int WaylandIdle::Fd() const { return wl_display_get_fd(display_); }

void WaylandIdle::Flush() { wl_display_flush(display_); }

// wl_display_dispatch blocks when nothing has arrived, so it runs only when the descriptor was
// reported ready. Events already read into the queue would not make the descriptor readable again,
// so they are dispatched in either case.
bool WaylandIdle::Dispatch(bool ready) {
    if (ready && wl_display_dispatch(display_) < 0) return false;
    return wl_display_dispatch_pending(display_) >= 0;
}

std::string WaylandIdle::LostReason() const {
    // 0 means libwayland recorded no error, and the reason then stands without a detail.
    const int error = wl_display_get_error(display_);
    return "lost the Wayland display" + (error ? ": " + std::string(std::strerror(error)) : "");
}

}  // namespace ravelmoor::idle
