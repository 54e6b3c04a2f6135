#include "platform/qt/x11_shm_presenter.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/x11_shm_segment.h"

namespace ravelmoor::qt {
namespace {

xcb_connection_t* Connection(void* connection) {
    return static_cast<xcb_connection_t*>(connection);
}

// Whether the server keeps a pixel of this window as the surface does:
// 0x00RRGGBB in 32 bits, least significant byte first.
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

}  // namespace

// The connection the frames go over and the memory attached on it; the
// memory is let go of before the connection closes.
struct X11ShmPresenter::Segment {
    xcb_connection_t* connection = nullptr;
    bool ownConnection = false;
    std::unique_ptr<X11ShmSegment> shared;

    ~Segment() {
        shared.reset();
        if (ownConnection) {
            xcb_disconnect(connection);
        } else if (connection) {
            xcb_flush(connection);
        }
    }
};

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::ForWindow(QWindow& window, int width,
                                                            int height) {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* qtConnection = x11 ? x11->connection() : nullptr;
    if (!qtConnection || width <= 0 || height <= 0) return nullptr;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Asked on Qt's connection first, which also makes sure the server has
    // made the window before another connection looks for it.
    if (!HoldsSurfacePixels(qtConnection, id)) return nullptr;

    auto segment = std::make_unique<Segment>();
    // A connection of the show's own: the reply that says a frame was read
    // then wakes only the show, where on Qt's it would also wake Qt's
    // event reader every frame. Qt's serves where no second one can be
    // made to the same server.
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(own) && HoldsSurfacePixels(own, id)) {
        segment->connection = own;
        segment->ownConnection = true;
    } else {
        xcb_disconnect(own);
        segment->connection = qtConnection;
    }
    xcb_connection_t* connection = segment->connection;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present) return nullptr;

    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // A server on another machine, or in another IPC namespace without
    // descriptors, cannot attach the memory: it says so here, once, and the
    // show presents the ordinary way.
    segment->shared = X11ShmSegment::Attach(connection, bytes);
    if (!segment->shared) return nullptr;
    return std::unique_ptr<X11ShmPresenter>(
        new X11ShmPresenter(connection, id, std::move(segment), width, height));
}

X11ShmPresenter::X11ShmPresenter(void* connection, std::uint32_t window,
                                 std::unique_ptr<Segment> segment, int width, int height)
    : connection_(connection),
      window_(window),
      segment_(std::move(segment)),
      width_(width),
      height_(height) {
    xcb_connection_t* c = Connection(connection_);
    gc_ = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

Pixel* X11ShmPresenter::Pixels() const { return static_cast<Pixel*>(segment_->shared->Memory()); }

X11ShmPresenter::~X11ShmPresenter() {
    // The server may still be reading: the segment goes only after it has.
    WaitUntilRead();
    xcb_free_gc(Connection(connection_), gc_);
    segment_.reset();
}

void X11ShmPresenter::WaitUntilRead() {
    if (readMark_ == 0) return;
    xcb_connection_t* c = Connection(connection_);
    xcb_get_input_focus_cookie_t cookie{readMark_};
    readMark_ = 0;
    std::free(xcb_get_input_focus_reply(c, cookie, nullptr));
    // Nothing is asked to send events here; only errors could come, say
    // for a window the server has already destroyed, and they are of no use.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c)) std::free(event);
}

void X11ShmPresenter::Present(const std::vector<PixelRect>& rects) {
    xcb_connection_t* c = Connection(connection_);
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
                          segment_->shared->Id(), 0);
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

}  // namespace ravelmoor::qt
