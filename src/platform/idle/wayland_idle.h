#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/idle/idle_source.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace ravelmoor::idle {

// The compositor's own idle timer: ext_idle_notifier_v1 where it is
// offered (KWin, newer wlroots), else KDE's org_kde_kwin_idle (sway 1.7).
// The compositor withholds idle while an application inhibits it (a
// playing video's idle inhibitor), so that needs nothing here.
class WaylandIdle final : public IdleSource {
public:
    // nullptr when no compositor answers or it offers neither protocol
    // (GNOME's Mutter); `why` says which.
    static std::unique_ptr<WaylandIdle> Open(std::uint32_t timeoutMs, std::string& why);
    ~WaylandIdle() override;

    std::string Name() const override;
    int Fd() const override;
    void Flush() override;
    bool Dispatch(bool ready) override;
    std::string LostReason() const override;

private:
    explicit WaylandIdle(wl_display* display) : display_(display) {}
    static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
    void Watch(std::uint32_t timeoutMs);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    ext_idle_notifier_v1* notifier_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle* kdeIdle_ = nullptr;
    org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
};

}  // namespace ravelmoor::idle
