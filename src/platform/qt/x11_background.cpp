#include "platform/qt/x11_background.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>

namespace ravelmoor::qt {

bool LetTheServerPaintItBlack(QWindow& window) {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t black = screen ? screen->black_pixel : 0;
    // winId() makes the X window now if it does not exist yet.
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window.winId()),
                                 XCB_CW_BACK_PIXEL, &black);
    xcb_flush(connection);
    return true;
}

}  // namespace ravelmoor::qt
