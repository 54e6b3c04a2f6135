/*
 * Builds the subsurface once in the constructor; after that Toggle only attaches or detaches its
 * one buffer. If setup stops early, surface_ stays null and both Toggle and Settle do nothing.
 */
#include "platform/wayland/pointer_repick.h"

#include <wayland-client.h>

#include "platform/wayland/display_connection.h"

namespace ravelmoor::wayland {

PointerRepick::PointerRepick(DisplayConnection& display, wl_surface* parent) : parent_(parent) {
    if (!display.Subcompositor()) return;
    // Made before the surface, so a failure here leaves no protocol object to undo.
    clear_ = ShmBuffer::Create(display.Shm(), 1, 1, ShmBuffer::Content::Clear);
    if (!clear_) return;
    surface_ = wl_compositor_create_surface(display.Compositor());
    // Input passes through it to the show beneath.
    wl_region* none = wl_compositor_create_region(display.Compositor());
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
    subsurface_ = wl_subcompositor_get_subsurface(display.Subcompositor(), surface_, parent_);
    wl_subsurface_set_position(subsurface_, 0, 0);
}

PointerRepick::~PointerRepick() {
    if (subsurface_) wl_subsurface_destroy(subsurface_);
    if (surface_) wl_surface_destroy(surface_);
}

void PointerRepick::Toggle() {
    if (!surface_) return;
    mapped_ = !mapped_;
    // Committing a null buffer unmaps the surface.
    wl_surface_attach(surface_, mapped_ ? clear_->Handle() : nullptr, 0, 0);
    if (mapped_) wl_surface_damage(surface_, 0, 0, 1, 1);
    wl_surface_commit(surface_);
    // A synchronised subsurface changes with its parent's next commit.
    wl_surface_commit(parent_);
}

void PointerRepick::Settle() {
    // Toggle flips the state, so calling it unguarded would map an unmapped subsurface.
    if (mapped_) Toggle();
}

}  // namespace ravelmoor::wayland
