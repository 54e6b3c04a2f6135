#include "platform/qt/host_window.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/quoted_argument.h"

namespace ravelmoor::qt {
namespace {

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

// The replies and errors of xcb are malloc'd.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The number of the screen whose root window is `root`.
int ScreenOfRoot(const xcb_setup_t* setup, xcb_window_t root) {
    int number = 0;
    for (xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup); screens.rem;
         xcb_screen_next(&screens), ++number) {
        if (screens.data->root == root) return number;
    }
    return -1;
}

}  // namespace

QRect ShownArea(QSize window, QPoint origin, QSize screen) {
    const auto side = [](int length, int at, int screenLength) {
        if (length <= screenLength || screenLength <= 0) return std::pair(0, length);
        return std::pair(std::clamp(-at, 0, length - screenLength), screenLength);
    };
    const auto [left, width] = side(window.width(), origin.x(), screen.width());
    const auto [top, height] = side(window.height(), origin.y(), screen.height());
    return QRect(left, top, width, height);
}

std::unique_ptr<HostWindow> HostWindow::Open(std::optional<std::uint32_t> id, std::string& error) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        const char* display = std::getenv("DISPLAY");
        error = display ? "cannot open the display " + QuoteArgument(display)
                        : "cannot open the display (DISPLAY is unset)";
        return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    xcb_screen_t* screen = screens.data;
    const xcb_window_t root = screen->root;
    const xcb_window_t window = id.value_or(root);
    const auto refuse = [&](std::string why) {
        xcb_disconnect(connection);
        error = std::move(why);
        return nullptr;
    };

    // Watching first and asking the size after, so no change falls between.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t* failure = xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask));
    Reply<xcb_get_window_attributes_reply_t> attributes;
    Reply<xcb_get_geometry_reply_t> geometry;
    if (!failure) {
        attributes.reset(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), &failure));
    }
    if (!failure) {
        geometry.reset(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &failure));
    }
    std::free(failure);
    if (!attributes || !geometry)
        return refuse("there is no window " + Hex(window) + " on this display");
    // A window of another screen of the display takes no child made for
    // this one: the show would run and never be seen.
    if (geometry->root != root) {
        return refuse("the window " + Hex(window) + " is on screen " +
                      std::to_string(ScreenOfRoot(setup, geometry->root)) +
                      " of the display, and DISPLAY names screen " + std::to_string(screenNumber) +
                      "; start the saver with that screen's DISPLAY");
    }
    if (attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
        return refuse("the window " + Hex(window) + " is input-only: nothing can be drawn in it");
    }
    const std::optional<PixelFormat> format = x11::ScreenPixelFormat(setup, screen, error);
    if (!format) return refuse(error);
    const QSize size(geometry->width, geometry->height);
    auto host = std::unique_ptr<HostWindow>(
        new HostWindow(connection, screen, window, window == root, size, *format));
    host->FindArea();
    return host;
}

HostWindow::HostWindow(xcb_connection_t* connection, xcb_screen_t* screen, std::uint32_t id,
                       bool isRoot, QSize size, PixelFormat format)
    : connection_(connection),
      screen_(screen),
      id_(id),
      isRoot_(isRoot),
      size_(size),
      format_(format) {}

HostWindow::~HostWindow() {
    presenter_.reset();
    putImage_.reset();
    for (xcb_generic_event_t* event : held_) std::free(event);
    // The show's window goes with the connection.
    xcb_disconnect(connection_);
}

void HostWindow::FindArea() {
    QPoint origin;
    if (!isRoot_) {
        Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, id_, screen_->root, 0, 0),
            nullptr));
        if (at) origin = QPoint(at->dst_x, at->dst_y);
    }
    area_ = ShownArea(size_, origin, QSize(screen_->width_in_pixels, screen_->height_in_pixels));
}

void HostWindow::ShowView() {
    if (view_) return;
    view_ = xcb_generate_id(connection_);
    // The screen's own visual, whatever the host's window uses: a child of
    // another depth only needs its own colour map and border pixel.
    // Nothing but exposure is selected, so keys and the pointer go on to the
    // host's window, and the view asks for no pointer shape of its own.
    // On the root window nobody lends the place: the show lies over the
    // desktop, out of every window manager's reach (override-redirect).
    const std::uint32_t values[] = {
        screen_->black_pixel,       // XCB_CW_BACK_PIXEL
        screen_->black_pixel,       // XCB_CW_BORDER_PIXEL
        XCB_GRAVITY_NORTH_WEST,     // XCB_CW_BIT_GRAVITY
        isRoot_ ? 1u : 0u,          // XCB_CW_OVERRIDE_REDIRECT
        XCB_EVENT_MASK_EXPOSURE,    // XCB_CW_EVENT_MASK
        screen_->default_colormap,  // XCB_CW_COLORMAP
    };
    xcb_create_window(connection_, static_cast<std::uint8_t>(format_.depth), view_, id_,
                      static_cast<std::int16_t>(area_.x()), static_cast<std::int16_t>(area_.y()),
                      static_cast<std::uint16_t>(std::max(1, area_.width())),
                      static_cast<std::uint16_t>(std::max(1, area_.height())), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_BIT_GRAVITY |
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                      values);
    if (isRoot_) {
        const std::uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(connection_, view_, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    }
    xcb_map_window(connection_, view_);
    xcb_flush(connection_);
}

Surface HostWindow::NewFrame() {
    const int width = std::max(1, area_.width());
    const int height = std::max(1, area_.height());
    // The server may still read the last frame's memory: it goes first,
    // once the server has.
    presenter_.reset();
    if (view_ && format_.IsSurfaces() && !ended_) {
        presenter_ = x11::ShmPresenter::ForWindow(connection_, view_, width, height);
    }
    if (!presenter_) return Surface::ForScreen(width, height);
    return Surface::ViewOfZeros(presenter_->Pixels(), width, height, width);
}

void HostWindow::WaitUntilRead() {
    if (!presenter_) return;
    presenter_->WaitUntilRead();
    // Events read with the reply wait in xcb's queue, where a wait on the
    // descriptor does not see them: they are held for ReadEvents.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        held_.push_back(event);
    }
}

void HostWindow::Present(const Surface& frame, const std::vector<PixelRect>& rects) {
    if (!view_ || ended_) return;
    if (presenter_) {
        presenter_->Present(rects);
    } else {
        if (!putImage_)
            putImage_ = std::make_unique<x11::PutImagePresenter>(connection_, view_, format_);
        putImage_->Present(frame, rects);
    }
}

void HostWindow::Watch(std::function<void()> areaChanged, std::function<void()> exposed,
                       std::function<void()> gone) {
    areaChanged_ = std::move(areaChanged);
    exposed_ = std::move(exposed);
    gone_ = std::move(gone);
    // Events that arrived with the replies above are in xcb's queue already,
    // where a wait on the descriptor cannot see them.
    ReadEvents();
}

xcb_generic_event_t* HostWindow::NextEvent() {
    if (held_.empty()) return xcb_poll_for_event(connection_);
    xcb_generic_event_t* event = held_.front();
    held_.pop_front();
    return event;
}

void HostWindow::ReadEvents() {
    if (ended_) return;
    bool areaChanged = false;
    bool exposed = false;
    bool destroyed = false;
    // Finding where a resized window stands asks the server, and events that
    // come in meanwhile wait in xcb's queue, so the queue is read again.
    for (bool again = true; again;) {
        again = false;
        QSize newSize = size_;
        bool configured = false;
        while (xcb_generic_event_t* event = NextEvent()) {
            switch (event->response_type & 0x7f) {
                case XCB_CONFIGURE_NOTIFY: {
                    const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                    if (configure->window == id_) {
                        newSize = QSize(configure->width, configure->height);
                        configured = true;
                    }
                    break;
                }
                case XCB_DESTROY_NOTIFY: {
                    const auto* destroy = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                    if (destroy->window == id_) destroyed = true;
                    break;
                }
                case XCB_EXPOSE: {
                    const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
                    if (expose->window == view_) exposed = true;
                    break;
                }
                default:
                    // Errors among them: an image sent after the host's window
                    // went, which its DestroyNotify ends anyway.
                    break;
            }
            std::free(event);
        }
        if (destroyed || xcb_connection_has_error(connection_)) break;
        if (configured) {
            // Of several sizes read at once only the last counts; a move
            // matters only where the window is larger than the screen.
            size_ = newSize;
            const QRect before = area_;
            FindArea();
            areaChanged = areaChanged || area_ != before;
            again = true;
        }
    }
    if (destroyed || xcb_connection_has_error(connection_)) {
        ended_ = true;
        if (gone_) gone_();
        return;
    }
    if (areaChanged) {
        if (view_) {
            const std::uint32_t values[] = {
                static_cast<std::uint32_t>(area_.x()), static_cast<std::uint32_t>(area_.y()),
                static_cast<std::uint32_t>(std::max(1, area_.width())),
                static_cast<std::uint32_t>(std::max(1, area_.height()))};
            xcb_configure_window(connection_, view_,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                 values);
            xcb_flush(connection_);
        }
        if (areaChanged_) areaChanged_();
    }
    if (exposed && exposed_) exposed_();
}

}  // namespace ravelmoor::qt
