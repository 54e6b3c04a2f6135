/*
 * Sends chosen rectangles of a drawn frame to an X window inside the image requests themselves.
 * Present clips each rectangle to the frame and hands what is left to PutRows, which converts it
 * band by band into rows_ and queues one request per band; the flush that closes Present sends
 * them on their way.
 */
#include "platform/x11/put_image_presenter.h"

#include <algorithm>

namespace ravelmoor::x11 {

PutImagePresenter::PutImagePresenter(xcb_connection_t* connection, xcb_window_t window,
                                     PixelFormat format)
    : connection_(connection), window_(window), format_(format) {
    gc_ = xcb_generate_id(connection_);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

PutImagePresenter::~PutImagePresenter() { xcb_free_gc(connection_, gc_); }

void PutImagePresenter::Present(const Surface& frame, const std::vector<PixelRect>& rects) {
    for (const PixelRect& r : rects) {
        const int left = std::max(0, r.left);
        const int top = std::max(0, r.top);
        const int right = std::min(frame.Width(), r.left + r.width);
        const int bottom = std::min(frame.Height(), r.top + r.height);
        // A rectangle wholly outside the frame is dropped here, so PutRows has at least one pixel
        // a row and never divides by a row size of 0.
        if (right > left && bottom > top) PutRows(frame, {left, top, right - left, bottom - top});
    }
    xcb_flush(connection_);
}

void PutImagePresenter::PutRows(const Surface& frame, const PixelRect& rect) {
    // Rows are padded to 32 bits; a request holds as many whole rows as the
    // server takes in one (several megabytes with BIG-REQUESTS).
    const std::size_t rowBytes =
        (static_cast<std::size_t>(rect.width) * format_.bitsPerPixel / 8 + 3) / 4 * 4;
    // The server's limit counts units of 4 bytes; the 32 bytes taken off leave room for the
    // request's header.
    const std::size_t mostBytes =
        static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4 - 32;
    // At least one row, or the loop below would not advance. With a limit of 65535 units, 1920
    // pixels at 32 bits take 7680 bytes a row, so a band is 34 rows.
    const int band = static_cast<int>(std::max<std::size_t>(1, mostBytes / rowBytes));
    for (int y = rect.top; y < rect.top + rect.height; y += band) {
        const int rows = std::min(band, rect.top + rect.height - y);
        rows_.assign(rowBytes * static_cast<std::size_t>(rows), 0);
        for (int i = 0; i < rows; ++i) {
            ConvertRow(frame.Row(y + i) + rect.left, rect.width, format_,
                       rows_.data() + rowBytes * static_cast<std::size_t>(i));
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                      static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rows),
                      static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(y), 0,
                      static_cast<std::uint8_t>(format_.depth),
                      static_cast<std::uint32_t>(rows_.size()), rows_.data());
    }
}

}  // namespace ravelmoor::x11
