#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ravelmoor::idle {

class SessionBus;

// Whether the desktop named by XDG_CURRENT_DESKTOP (a colon-separated
// list) runs its own org.freedesktop.ScreenSaver service: GNOME, KDE,
// Xfce, MATE, Cinnamon and their kin do, some only a moment after log-in.
bool DesktopOffersScreenSaver(std::string_view currentDesktop);

// The freedesktop screen-saver service (org.freedesktop.ScreenSaver), for
// a session where no desktop offers one (a bare X11 session under i3 or
// openbox), so that browsers and players that call Inhibit while a video
// plays keep the show off. An inhibitor lasts until its UnInhibit or until
// the program that asked leaves the bus.
class ScreenSaverService {
public:
    // Takes the service's name when it is free; nullptr when another
    // program holds it. A desktop's own service may take the name over.
    static std::unique_ptr<ScreenSaverService> Offer(SessionBus& bus);
    ~ScreenSaverService();
    ScreenSaverService(const ScreenSaverService&) = delete;
    ScreenSaverService& operator=(const ScreenSaverService&) = delete;

    bool Inhibited() const { return !inhibitors_.empty(); }
    // Called when the last inhibitor has gone.
    void OnReleased(std::function<void()> released) { released_ = std::move(released); }
    // What GetActive answers: whether a show runs.
    void SetActive(bool active) { active_ = active; }

private:
    explicit ScreenSaverService(sd_bus* bus) : bus_(bus) {}
    static const sd_bus_vtable* Vtable();
    static int Inhibit(sd_bus_message* call, void* data, sd_bus_error* error);
    static int UnInhibit(sd_bus_message* call, void* data, sd_bus_error* error);
    static int GetActive(sd_bus_message* call, void* data, sd_bus_error* error);
    static int OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*);
    static int OnNameLost(sd_bus_message* message, void* data, sd_bus_error*);
    void Drop(std::uint32_t cookie);
    void DropAllOf(const std::string& owner);
    void Release();

    struct Inhibitor {
        std::string owner;  // the caller's unique name on the bus
        std::string application;
        std::string reason;
    };
    sd_bus* bus_;
    sd_bus_slot* objectSlot_ = nullptr;
    sd_bus_slot* legacyObjectSlot_ = nullptr;
    sd_bus_slot* nameLostSlot_ = nullptr;
    std::map<std::uint32_t, Inhibitor> inhibitors_;
    // One watch per caller, so the copy wakes only when one of them leaves.
    std::map<std::string, sd_bus_slot*> ownerWatches_;
    std::uint32_t nextCookie_ = 1;
    bool active_ = false;
    std::function<void()> released_;
};

}  // namespace ravelmoor::idle
