#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "gfx/surface.h"
#include "platform/x11/pixel_format.h"

namespace ravelmoor::x11 {

// A show's frames sent to an X window in the requests themselves, each
// rectangle's pixels converted to the screen's format: the way to a server
// that shares no memory (a remote one), or whose pixels are not a surface's.
class PutImagePresenter {
public:
    // The connection outlives the presenter.
    PutImagePresenter(xcb_connection_t* connection, xcb_window_t window, PixelFormat format);
    ~PutImagePresenter();
    PutImagePresenter(const PutImagePresenter&) = delete;
    PutImagePresenter& operator=(const PutImagePresenter&) = delete;

    // Sends these rectangles of `frame`, clipped to it.
    void Present(const Surface& frame, const std::vector<PixelRect>& rects);

private:
    void PutRows(const Surface& frame, const PixelRect& rect);

    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_gcontext_t gc_;
    PixelFormat format_;
    std::vector<std::uint8_t> rows_;
};

}  // namespace ravelmoor::x11
