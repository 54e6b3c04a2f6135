#pragma once

#include <memory>

#include "platform/wayland/shm_buffer.h"

struct wl_subsurface;
struct wl_surface;

namespace ravelmoor::wayland {

class DisplayConnection;

// Has the compositor look again at which surface lies under a pointer that
// stands still. GNOME Shell grows a new window onto the screen from a
// small size and decides which surface is under the pointer while the
// window is still small: a pointer resting where the show then covers gets
// no enter event, and without one no client can hide it. Mutter decides
// again (and sends the enter) whenever something on screen is laid out
// anew; mapping or unmapping a see-through subsurface of one pixel on the
// show's surface is such a change, and shows nothing.
class PointerRepick {
public:
    // Nothing happens where the compositor offers no subsurfaces.
    PointerRepick(DisplayConnection& display, wl_surface* parent);
    ~PointerRepick();
    PointerRepick(const PointerRepick&) = delete;
    PointerRepick& operator=(const PointerRepick&) = delete;

    // Maps the subsurface, or unmaps it when it is mapped, and commits the
    // parent, which holds no other pending state.
    void Toggle();
    // Unmaps the subsurface if it is mapped.
    void Settle();

private:
    wl_surface* parent_;
    wl_surface* surface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    std::unique_ptr<ShmBuffer> clear_;
    bool mapped_ = false;
};

}  // namespace ravelmoor::wayland
