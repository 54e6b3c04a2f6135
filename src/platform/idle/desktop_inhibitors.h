#pragma once

#include <systemd/sd-bus.h>

#include <functional>
#include <memory>
#include <string>

namespace ravelmoor::idle {

class ScreenSaverService;
class SessionBus;

// Whether an application asks for the screen saver to stay off, from what
// the session offers on its bus: GNOME's session manager
// (org.gnome.SessionManager, IsInhibited with the idle flag; Cinnamon's and
// Budgie's session managers answer the same) and the copy's own
// org.freedesktop.ScreenSaver where it offers that service. Wayland
// compositors keep their own inhibitors and simply do not go idle.
class DesktopInhibitors {
public:
    // `bus` may be null: a session without a bus has no inhibitors to ask.
    explicit DesktopInhibitors(SessionBus* bus);
    ~DesktopInhibitors();
    DesktopInhibitors(const DesktopInhibitors&) = delete;
    DesktopInhibitors& operator=(const DesktopInhibitors&) = delete;

    // Offers org.freedesktop.ScreenSaver where nobody does; true when it
    // now does.
    bool OfferService();
    bool Inhibited() const;
    // Called when an inhibitor has gone.
    void OnReleased(std::function<void()> released);
    // Whether a show runs, for those who ask the service.
    void SetShowRunning(bool running);
    // Which inhibitors are honoured, for the line said at the start.
    std::string Describe() const;

private:
    static int OnInhibitorRemoved(sd_bus_message*, void* data, sd_bus_error*);

    SessionBus* bus_;
    sd_bus_slot* removedSlot_ = nullptr;
    std::unique_ptr<ScreenSaverService> service_;
    std::function<void()> released_;
};

}  // namespace ravelmoor::idle
