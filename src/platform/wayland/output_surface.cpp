/*
 * Fills one output with a surface, as a layer surface or a fullscreen toplevel, and feeds it
 * shared-memory buffers. The constructor commits without a buffer; the configure that answers
 * reaches Configure(), which sets the size and presents black until ShowFrames() has been called.
 * A frame then goes through CanTakeFrame(), BackFrame(), drawing into the result, and Present().
 * back_ carries the chosen buffer between the last two, and the busy mark keeps a buffer handed to
 * the compositor from being chosen again too early.
 */
#include "platform/wayland/output_surface.h"

#include <wayland-client.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/wayland/display_connection.h"
#include "platform/wayland/output.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace ravelmoor::wayland {
namespace {

bool DamagesInBufferPixels(wl_surface* surface) {
    // A surface has the version its compositor global was bound at, which may be below 4, where
    // damage_buffer does not exist and sending it would be a protocol error.
    return wl_surface_get_version(surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
}

}  // namespace

ShellKind ChosenShell(const DisplayConnection& display) {
    const char* asked = std::getenv("RAVELMOOR_WAYLAND_SHELL");
    const bool toplevel = asked && std::string_view(asked) == "toplevel";
    // The layer shell wins unless the toplevel is both asked for and possible: "toplevel" without
    // xdg-shell still gives Layer, and any other value counts as not asked.
    if (display.LayerShell() && (!toplevel || !display.WmBase())) return ShellKind::Layer;
    return ShellKind::Toplevel;
}

OutputSurface::OutputSurface(DisplayConnection& display, const Output& output, ShellKind shell,
                             Events events)
    : display_(display), output_(output), events_(std::move(events)) {
    surface_ = wl_compositor_create_surface(display_.Compositor());
    // Every pixel is painted: nothing beneath needs drawing.
    wl_region* opaque = wl_compositor_create_region(display_.Compositor());
    // The compositor clips the region to the surface, so this covers a size not yet known. Setting
    // it copies it, so it can be destroyed right after.
    wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(surface_, opaque);
    wl_region_destroy(opaque);

    if (shell == ShellKind::Layer && display_.LayerShell()) {
        static const zwlr_layer_surface_v1_listener listener = {
            .configure =
                [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                   std::uint32_t width, std::uint32_t height) {
                    // The acknowledgement has to come before the commit that answers it, and
                    // Configure() may commit black at once.
                    zwlr_layer_surface_v1_ack_configure(layer, serial);
                    static_cast<OutputSurface*>(data)->Configure(width, height);
                },
            .closed =
                [](void* data, zwlr_layer_surface_v1*) {
                    auto* self = static_cast<OutputSurface*>(data);
                    if (self->events_.closed) self->events_.closed();
                },
        };
        layerSurface_ =
            zwlr_layer_shell_v1_get_layer_surface(display_.LayerShell(), surface_, output_.Handle(),
                                                  ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "ravelmoor");
        zwlr_layer_surface_v1_add_listener(layerSurface_, &listener, this);
        zwlr_layer_surface_v1_set_anchor(layerSurface_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                            ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                            ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                            ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // Over panels too, which keep their space from other surfaces.
        zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(
            layerSurface_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        // A size of 0 leaves the choice to the compositor, which is allowed only because opposite
        // edges are anchored above.
        zwlr_layer_surface_v1_set_size(layerSurface_, 0, 0);
    } else {
        static const xdg_surface_listener surfaceListener = {
            .configure =
                [](void* data, xdg_surface* surface, std::uint32_t serial) {
                    xdg_surface_ack_configure(surface, serial);
                    auto* self = static_cast<OutputSurface*>(data);
                    // The toplevel's own configure brings the size first and this event closes the
                    // sequence, so the size waits in the pending members until now.
                    self->Configure(static_cast<std::uint32_t>(self->pendingWidth_),
                                    static_cast<std::uint32_t>(self->pendingHeight_));
                },
        };
        static const xdg_toplevel_listener toplevelListener = {
            .configure =
                [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
                    auto* self = static_cast<OutputSurface*>(data);
                    // Clamped because Configure() takes unsigned values: -1 would arrive as
                    // 4294967295, whereas 0 means that no size was given.
                    self->pendingWidth_ = std::max(0, width);
                    self->pendingHeight_ = std::max(0, height);
                },
            .close =
                [](void* data, xdg_toplevel*) {
                    auto* self = static_cast<OutputSurface*>(data);
                    if (self->events_.closed) self->events_.closed();
                },
            .configure_bounds = [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
            .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
        };
        xdgSurface_ = xdg_wm_base_get_xdg_surface(display_.WmBase(), surface_);
        xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
        toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
        xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
        xdg_toplevel_set_title(toplevel_, "Ravelmoor");
        xdg_toplevel_set_app_id(toplevel_, "ravelmoor");
        xdg_toplevel_set_fullscreen(toplevel_, output_.Handle());
    }
    // A commit without a buffer asks the compositor for the size.
    wl_surface_commit(surface_);
}

OutputSurface::~OutputSurface() {
    repick_.reset();  // the subsurface before the surface it belongs to
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    // The role objects go before the wl_surface, and the toplevel before its xdg_surface; the
    // other way round is a protocol error.
    if (layerSurface_) zwlr_layer_surface_v1_destroy(layerSurface_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
    // After the surface, to which one of them may still be attached.
    buffers_.clear();
}

void OutputSurface::Configure(std::uint32_t width, std::uint32_t height) {
    // No size means the client chooses: the output's.
    const OutputPlace& place = output_.Place();
    // Each side falls back by itself: 0 by 1080 takes the output's width and keeps 1080.
    width_ = width > 0 ? static_cast<int>(width) : place.width;
    height_ = height > 0 ? static_cast<int>(height) : place.height;
    // A buffer scale below 1 is a protocol error.
    scale_ = std::max(1, place.scale);
    // The surface appears only with a buffer, so black maps it before a frame is ready. Once
    // frames are shown, a configure only updates the size and leaves the repainting to the handler
    // below.
    if (!showsFrames_) PresentBlack();
    // Comes last, so the handler finds the new size and scale in place.
    if (events_.configured) events_.configured();
}

// Nothing sets this back: later configures no longer put black over a frame.
void OutputSurface::ShowFrames() { showsFrames_ = true; }

void OutputSurface::PresentBlack() {
    if (!Configured()) return;
    // Black is all zeros, as a new memory file is: nothing is ever written
    // into this buffer. It has the output's size: a compositor that
    // stretches one pixel over an output may leave its edge unpainted.
    ShmBuffer* black = FreeBuffer(DeviceWidth(), DeviceHeight());
    // With too many buffers busy or none to be made, this configure commits nothing and what is on
    // screen stays.
    if (!black) return;
    wl_surface_set_buffer_scale(surface_, scale_);
    wl_surface_attach(surface_, black->Handle(), 0, 0);
    wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(surface_);
    black->MarkBusy();
}

ShmBuffer* OutputSurface::FreeBuffer(int width, int height) {
    // Buffers of another size are of no more use once the compositor has
    // let go of them.
    std::erase_if(buffers_, [&](const std::unique_ptr<ShmBuffer>& b) {
        // Busy buffers of the old size stay and count towards kMostBuffers until they are
        // released.
        return !b->Busy() && (b->Width() != width || b->Height() != height);
    });
    // The buffer it pointed to may just have been erased; BackFrame() sets it again from the
    // result.
    back_ = nullptr;
    for (const auto& b : buffers_) {
        // After the erasure above an idle buffer has the right size, so the first one will do.
        if (!b->Busy()) return b.get();
    }
    if (buffers_.size() >= kMostBuffers) return nullptr;
    std::unique_ptr<ShmBuffer> made = ShmBuffer::Create(display_.Shm(), width, height);
    if (!made) return nullptr;
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

bool OutputSurface::CanTakeFrame() const {
    if (!Configured()) return false;
    std::size_t busy = 0;
    for (const auto& b : buffers_) {
        if (b->Busy()) {
            ++busy;
        } else if (b->Width() == DeviceWidth() && b->Height() == DeviceHeight()) {
            return true;
        }
    }
    // Idle buffers of another size are not counted, since FreeBuffer() drops them to make room.
    // True is no promise: making a new buffer can still fail, and BackFrame() then returns null.
    return busy < kMostBuffers;
}

Surface* OutputSurface::BackFrame() {
    // The frame handed out is good until the next FreeBuffer(), which another BackFrame() or a
    // configure that paints black also calls.
    back_ = Configured() ? FreeBuffer(DeviceWidth(), DeviceHeight()) : nullptr;
    return back_ ? &back_->Frame() : nullptr;
}

bool OutputSurface::Present(const std::vector<PixelRect>& changed, bool damageAll) {
    // Taking back_ spends it: a second Present() without a new BackFrame() returns false and
    // commits nothing.
    ShmBuffer* buffer = std::exchange(back_, nullptr);
    if (!buffer || buffer->Busy()) return false;
    wl_surface_set_buffer_scale(surface_, scale_);
    wl_surface_attach(surface_, buffer->Handle(), 0, 0);
    // The rectangles are in buffer pixels, which wl_surface_damage would misread at a scale above
    // 1, so an older surface has everything damaged.
    if (damageAll || !DamagesInBufferPixels(surface_)) {
        wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
    } else {
        for (const PixelRect& r : changed) {
            wl_surface_damage_buffer(surface_, r.left, r.top, r.width, r.height);
        }
    }
    // The frame request is part of the state the next commit applies, so it has to come before it.
    AskForFrameCallback();
    wl_surface_commit(surface_);
    buffer->MarkBusy();
    // Sent now, not at the next wait: the work a frame leaves for after it
    // (the next set's pictures, the caption's font) would hold it back.
    wl_display_flush(display_.Display());
    return true;
}

void OutputSurface::RepickPointer() {
    // Made at the first call; until then EndPointerRepick() has nothing to settle.
    if (!repick_) repick_ = std::make_unique<PointerRepick>(display_, surface_);
    repick_->Toggle();
}

void OutputSurface::EndPointerRepick() {
    if (repick_) repick_->Settle();
}

void OutputSurface::AskForFrameCallback() {
    static const wl_callback_listener listener = {
        .done =
            [](void* data, wl_callback* callback, std::uint32_t) {
                auto* self = static_cast<OutputSurface*>(data);
                wl_callback_destroy(callback);
                // Cleared so that neither the destructor nor the next request destroys it a second
                // time.
                if (self->frameCallback_ == callback) self->frameCallback_ = nullptr;
            },
    };
    // The compositor may hold back the answer while the surface is hidden. The unanswered callback
    // is dropped, so at most one is outstanding and it belongs to the latest frame.
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &listener, this);
}

}  // namespace ravelmoor::wayland
