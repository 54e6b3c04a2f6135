#include "platform/qt/host_window.h"

#include <cstdio>
#include <cstdlib>

namespace ravelmoor::qt {
namespace {

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

}  // namespace

std::unique_ptr<HostWindow> HostWindow::Open(std::optional<std::uint32_t> id, std::string& error) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        const char* display = std::getenv("DISPLAY");
        error =
            std::string("cannot open the display ") + (display ? display : "(DISPLAY is unset)");
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_window_t window = id.value_or(root);

    // Watching first and asking the size after, so no change falls between.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t* failure = xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask));
    xcb_get_geometry_reply_t* geometry = nullptr;
    if (!failure) {
        geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &failure);
    }
    if (!geometry) {
        std::free(failure);
        xcb_disconnect(connection);
        error = "there is no window " + Hex(window) + " on this display";
        return nullptr;
    }
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    return std::unique_ptr<HostWindow>(new HostWindow(connection, window, window == root, size));
}

HostWindow::HostWindow(xcb_connection_t* connection, std::uint32_t id, bool isRoot, QSize size)
    : connection_(connection), id_(id), isRoot_(isRoot), size_(size) {}

HostWindow::~HostWindow() {
    notifier_.reset();
    xcb_disconnect(connection_);
}

void HostWindow::Watch(std::function<void(QSize)> resized, std::function<void()> gone) {
    resized_ = std::move(resized);
    gone_ = std::move(gone);
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
    // Events that arrived with the replies above are in xcb's queue already,
    // where the notifier cannot see them.
    ReadEvents();
}

void HostWindow::ReadEvents() {
    if (ended_) return;
    QSize newSize = size_;
    bool destroyed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        switch (event->response_type & 0x7f) {
            case XCB_CONFIGURE_NOTIFY: {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (configure->window == id_) newSize = QSize(configure->width, configure->height);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* destroy = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                if (destroy->window == id_) destroyed = true;
                break;
            }
            default:
                break;
        }
        std::free(event);
    }
    if (destroyed || xcb_connection_has_error(connection_)) {
        ended_ = true;
        notifier_->setEnabled(false);
        if (gone_) gone_();
        return;
    }
    // Of several sizes read at once only the last counts.
    if (newSize != size_) {
        size_ = newSize;
        if (resized_) resized_(size_);
    }
}

}  // namespace ravelmoor::qt
