#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/surface.h"

namespace ravelmoor::x11 {

class ShmSegment;

// An xcb connection closed when it goes.
struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using OwnedConnection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

// Whether the server keeps a pixel of `window` as a surface does: 0x00RRGGBB
// in 32 bits, least significant byte first, depth 24. Asks the server.
bool HoldsSurfacePixels(xcb_connection_t* connection, xcb_window_t window);

// A show's frames sent to an X window from memory the X server shares with
// the program (MIT-SHM): the show draws straight into that memory and each
// changed rectangle goes up as one small request, with no copy, no
// conversion and no round trip to the server per frame. The window must
// hold pixels as the surface does (HoldsSurfacePixels, asked once per
// window by the caller), and the server must be able to attach the memory,
// which a remote one cannot.
class ShmPresenter {
public:
    // Over a connection the presenter alone uses: nothing else reads its
    // events, so whatever comes in on it (errors only) is thrown away.
    static std::unique_ptr<ShmPresenter> ForWindow(OwnedConnection connection, xcb_window_t window,
                                                   int width, int height);
    // Over a connection its owner reads events from: they stay in xcb's
    // queue for the owner (xcb_poll_for_event), also those that came in
    // while the presenter waited for the server. The connection outlives
    // the presenter.
    static std::unique_ptr<ShmPresenter> ForWindow(xcb_connection_t* connection,
                                                   xcb_window_t window, int width, int height);
    ~ShmPresenter();

    ShmPresenter(const ShmPresenter&) = delete;
    ShmPresenter& operator=(const ShmPresenter&) = delete;

    // The frame's memory, shared with the server: width x height pixels, a
    // row after another, zeros at first (which the window shows as black).
    Pixel* Pixels() const;
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Returns once the server has read everything sent so far, so the frame
    // may be drawn over. Almost always at once: the server has had a whole
    // frame's time to read it.
    void WaitUntilRead();

    // Sends these rectangles of the frame, clipped to it.
    void Present(const std::vector<PixelRect>& rects);

private:
    ShmPresenter(xcb_connection_t* connection, OwnedConnection owned, xcb_window_t window,
                 std::unique_ptr<ShmSegment> segment, int width, int height);
    static std::unique_ptr<ShmPresenter> Make(xcb_connection_t* connection, OwnedConnection owned,
                                              xcb_window_t window, int width, int height);

    xcb_connection_t* connection_;
    OwnedConnection owned_;  // connection_ where the presenter has it alone; else null
    xcb_window_t window_;
    xcb_gcontext_t gc_;
    std::unique_ptr<ShmSegment> segment_;
    int width_;
    int height_;
    // A request sent after the last image whose reply says the server got
    // that far; 0 when nothing is outstanding.
    unsigned int readMark_ = 0;
};

}  // namespace ravelmoor::x11
