#include "platform/x11/shm_presenter.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include "platform/x11/shm_segment.h"

namespace ravelmoor::x11 {

bool HoldsSurfacePixels(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    const auto attributesAsked = xcb_get_window_attributes(connection, window);
    const auto geometryAsked = xcb_get_geometry(connection, window);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, attributesAsked, nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, geometryAsked, nullptr);
    bool holds = false;
    if (attributes && geometry && geometry->depth == 24) {
        bool thirtyTwoBits = false;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
            if (f.data->depth == 24) thirtyTwoBits = f.data->bits_per_pixel == 32;
        }
        for (auto s = xcb_setup_roots_iterator(setup); s.rem && !holds; xcb_screen_next(&s)) {
            for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem && !holds;
                 xcb_depth_next(&d)) {
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                    if (v.data->visual_id != attributes->visual) continue;
                    holds = thirtyTwoBits && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                            v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                            v.data->blue_mask == 0xff;
                    break;
                }
            }
        }
    }
    std::free(attributes);
    std::free(geometry);
    return holds;
}

std::unique_ptr<ShmPresenter> ShmPresenter::ForWindow(OwnedConnection connection,
                                                      xcb_window_t window, int width, int height) {
    xcb_connection_t* c = connection.get();
    return Make(c, std::move(connection), window, width, height);
}

std::unique_ptr<ShmPresenter> ShmPresenter::ForWindow(xcb_connection_t* connection,
                                                      xcb_window_t window, int width, int height) {
    return Make(connection, nullptr, window, width, height);
}

std::unique_ptr<ShmPresenter> ShmPresenter::Make(xcb_connection_t* connection,
                                                 OwnedConnection owned, xcb_window_t window,
                                                 int width, int height) {
    if (!connection || xcb_connection_has_error(connection) || width <= 0 || height <= 0) {
        return nullptr;
    }
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present) return nullptr;
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // A server on another machine, or in another IPC namespace without
    // descriptors, cannot attach the memory: it says so here, once, and the
    // caller presents another way.
    std::unique_ptr<ShmSegment> segment = ShmSegment::Attach(connection, bytes);
    if (!segment) return nullptr;
    return std::unique_ptr<ShmPresenter>(
        new ShmPresenter(connection, std::move(owned), window, std::move(segment), width, height));
}

ShmPresenter::ShmPresenter(xcb_connection_t* connection, OwnedConnection owned, xcb_window_t window,
                           std::unique_ptr<ShmSegment> segment, int width, int height)
    : connection_(connection),
      owned_(std::move(owned)),
      window_(window),
      segment_(std::move(segment)),
      width_(width),
      height_(height) {
    gc_ = xcb_generate_id(connection_);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

Pixel* ShmPresenter::Pixels() const { return static_cast<Pixel*>(segment_->Memory()); }

ShmPresenter::~ShmPresenter() {
    // The server may still be reading: the segment goes only after it has.
    WaitUntilRead();
    xcb_free_gc(connection_, gc_);
    segment_.reset();
    // A connection of the presenter's own closes now, which ends the
    // requests above too; another goes on, and they go out now.
    if (!owned_) xcb_flush(connection_);
}

void ShmPresenter::WaitUntilRead() {
    if (readMark_ == 0) return;
    xcb_connection_t* c = connection_;
    xcb_get_input_focus_cookie_t cookie{readMark_};
    readMark_ = 0;
    std::free(xcb_get_input_focus_reply(c, cookie, nullptr));
    // On a connection of its own nothing is asked to send events; only
    // errors could come, say for a window the server has already destroyed,
    // and they are of no use. Another's events are its owner's to read.
    if (!owned_) return;
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c)) std::free(event);
}

void ShmPresenter::Present(const std::vector<PixelRect>& rects) {
    xcb_connection_t* c = connection_;
    const int width = width_;
    const int height = height_;
    bool sent = false;
    for (const PixelRect& r : rects) {
        const int left = std::max(0, r.left);
        const int top = std::max(0, r.top);
        const int right = std::min(width, r.left + r.width);
        const int bottom = std::min(height, r.top + r.height);
        if (right <= left || bottom <= top) continue;
        xcb_shm_put_image(c, window_, gc_, static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(left),
                          static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(right - left),
                          static_cast<std::uint16_t>(bottom - top), static_cast<std::int16_t>(left),
                          static_cast<std::int16_t>(top), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          segment_->Id(), 0);
        sent = true;
    }
    if (!sent) return;
    // The reply to a request sent after the images says the server has
    // read them; it is collected before the next frame is drawn, by which
    // time it has long arrived, so no frame waits on a round trip. Requests
    // are carried out in order, so an older mark says nothing more.
    if (readMark_ != 0) xcb_discard_reply(c, readMark_);
    readMark_ = xcb_get_input_focus(c).sequence;
    xcb_flush(c);
}

}  // namespace ravelmoor::x11
