/*
 * Collects what the compositor says about one output, event by event, and publishes it as a single
 * OutputPlace. The listeners write only to pending_; either done event runs Apply, which builds
 * the place, stores it and calls the changed callback. The logical values from xdg-output are
 * preferred, with geometry and mode as the fallback. The listeners hold the object's address, so
 * it must stay alive until its destructor has dropped both proxies.
 */
#include "platform/wayland/output.h"

#include <wayland-client.h>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace ravelmoor::wayland {

Output::Output(std::uint32_t globalName, wl_output* output, zxdg_output_manager_v1* manager)
    : globalName_(globalName), output_(output) {
    // Static because libwayland keeps the pointer to the listener and does not copy the table.
    static const wl_output_listener listener = {
        .geometry = &Output::Geometry,
        .mode = &Output::Mode,
        .done = &Output::Done,
        .scale = &Output::Scale,
        .name = &Output::Name,
        .description = &Output::Description,
    };
    wl_output_add_listener(output_, &listener, this);
    DescribeWith(manager);
}

Output::~Output() {
    // The xdg-output extends the wl_output, so it goes first. Release tells the compositor that
    // the output is no longer used; destroy only drops the proxy here, which is all that older
    // versions allow.
    if (xdgOutput_) zxdg_output_v1_destroy(xdgOutput_);
    if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(output_);
    } else {
        wl_output_destroy(output_);
    }
}

void Output::DescribeWith(zxdg_output_manager_v1* manager) {
    // The constructor may pass no manager, and a second call must not replace the xdg-output
    // already listened to.
    if (!manager || xdgOutput_) return;
    static const zxdg_output_v1_listener listener = {
        .logical_position = &Output::LogicalPosition,
        .logical_size = &Output::LogicalSize,
        .done = &Output::XdgDone,
        .name = &Output::XdgName,
        .description = &Output::XdgDescription,
    };
    xdgOutput_ = zxdg_output_manager_v1_get_xdg_output(manager, output_);
    zxdg_output_v1_add_listener(xdgOutput_, &listener, this);
}

void Output::Geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                      std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {
    auto* self = static_cast<Output*>(data);
    self->pending_.geometryX = x;
    self->pending_.geometryY = y;
}

void Output::Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                  std::int32_t height, std::int32_t refresh) {
    // A compositor may list modes that are not in use; only the current one describes the picture.
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    auto* self = static_cast<Output*>(data);
    self->pending_.modeWidth = width;
    self->pending_.modeHeight = height;
    self->pending_.refresh = refresh;
}

void Output::Scale(void* data, wl_output*, std::int32_t factor) {
    // Kept at 1 or more because Apply divides by it.
    static_cast<Output*>(data)->pending_.scale = factor > 0 ? factor : 1;
}

void Output::Name(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->pending_.name = name ? name : "";
}

void Output::Done(void* data, wl_output*) { static_cast<Output*>(data)->Apply(); }

void Output::LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    auto* self = static_cast<Output*>(data);
    self->pending_.logicalX = x;
    self->pending_.logicalY = y;
    self->pending_.logical = true;
}

void Output::LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    auto* self = static_cast<Output*>(data);
    self->pending_.logicalWidth = width;
    self->pending_.logicalHeight = height;
    self->pending_.logical = true;
}

void Output::XdgName(void* data, zxdg_output_v1*, const char* name) {
    auto* self = static_cast<Output*>(data);
    // Only fills a gap: a name from wl_output itself stands.
    if (self->pending_.name.empty() && name) self->pending_.name = name;
}

// From version 3 on the wl_output's own done covers the xdg-output events
// too, and this one is no longer sent.
void Output::XdgDone(void* data, zxdg_output_v1*) { static_cast<Output*>(data)->Apply(); }

// pending_ is not cleared afterwards, so a later group that brings only a new scale is joined with
// the position and size already known.
void Output::Apply() {
    OutputPlace place;
    place.name = pending_.name;
    place.scale = pending_.scale;
    place.refreshMilliHz = pending_.refresh;
    if (pending_.logical) {
        place.left = pending_.logicalX;
        place.top = pending_.logicalY;
        place.width = pending_.logicalWidth;
        place.height = pending_.logicalHeight;
    } else {
        // Without xdg-output: the compositor's layout position and the mode
        // in logical pixels, which holds for outputs that are not rotated.
        place.left = pending_.geometryX;
        place.top = pending_.geometryY;
        // A 3840 x 2160 mode at scale 2 gives 1920 x 1080.
        place.width = pending_.modeWidth / place.scale;
        place.height = pending_.modeHeight / place.scale;
    }
    if (place.width <= 0 || place.height <= 0) return;  // not all of it has come yet
    const bool changed = !described_ || place != place_;
    place_ = place;
    described_ = true;
    // Runs last, so the callback already finds the new Place() and Described() true.
    if (changed && changed_) changed_();
}

}  // namespace ravelmoor::wayland
