#pragma once

#include <xcb/xcb.h>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/put_image_presenter.h"
#include "platform/x11/shm_presenter.h"

namespace ravelmoor::qt {

// A window another program lends the show: XScreenSaver's window on one
// monitor, a settings preview, or the root window. A connection of its own
// to the X server checks that the window can be drawn in, watches it for
// size changes and for its end, and shows the show in a window of its own
// inside it, to which it sends the frames: from memory shared with the
// server where it can read them there (x11::ShmPresenter), else each
// rectangle's pixels in the request, as a remote server needs them.
//
// Nothing here goes through a toolkit's windows: those announce themselves
// to the window manager (Qt sends _NET_WM_STATE requests for every window
// it makes, child or not), while a window inside a host's window is the
// host's business alone. The show reads the connection in a loop of its
// own (host_show.h). Selecting events on someone else's window takes
// nothing from its owner: each client selects its own.
class HostWindow {
public:
    // Opens the window `id`, or the root window when it is nullopt. Null
    // with `error` set (one line) when the display cannot be reached, there
    // is no such window, it takes no drawing (an InputOnly window) or the
    // screen's pixels are of a kind the show cannot make.
    static std::unique_ptr<HostWindow> Open(std::optional<std::uint32_t> id, std::string& error);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // In the server's pixels.
    QSize Size() const { return size_; }
    // Where the show stands, in the host window's coordinates: see ShownArea.
    QRect Area() const { return area_; }

    // Shows the show's window over Area(): black until the first frame.
    void ShowView();

    // A black frame of Area()'s size to draw the show into, after
    // ShowView: the memory the server reads where it can, so the last
    // frame's memory is let go of first.
    Surface NewFrame();

    // Returns once the server has read the frame sent last, so that it may
    // be drawn over. Events that came in meanwhile wait for ReadEvents.
    void WaitUntilRead();

    // Sends the rectangles of `frame`, the last NewFrame, to the show's
    // window.
    void Present(const Surface& frame, const std::vector<PixelRect>& rects);

    // Takes the events that came in, calling what Watch was given; reads
    // the connection without waiting.
    void ReadEvents();
    // The connection's descriptor, readable when events may have come in,
    // and the screen's monitors and density (x11/monitors.h,
    // x11/screen_density.h) are asked there.
    int Fd() const { return xcb_get_file_descriptor(connection_); }
    xcb_connection_t* Connection() const { return connection_; }
    const xcb_screen_t& Screen() const { return *screen_; }

    // From now on ReadEvents calls `areaChanged` when Area() changed,
    // `exposed` when the show's window lost what it showed, and `gone` once
    // when the host's window is destroyed or the server goes away.
    void Watch(std::function<void()> areaChanged, std::function<void()> exposed,
               std::function<void()> gone);

    using PixelFormat = x11::PixelFormat;

private:
    HostWindow(xcb_connection_t* connection, xcb_screen_t* screen, std::uint32_t id, bool isRoot,
               QSize size, PixelFormat format);
    void FindArea();
    xcb_generic_event_t* NextEvent();

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    std::uint32_t id_;
    bool isRoot_;
    QSize size_;
    QRect area_;
    PixelFormat format_;
    std::uint32_t view_ = 0;
    std::unique_ptr<x11::ShmPresenter> presenter_;  // null where frames go in the requests
    std::unique_ptr<x11::PutImagePresenter> putImage_;
    std::deque<xcb_generic_event_t*> held_;  // read while waiting for the server
    std::function<void()> areaChanged_;
    std::function<void()> exposed_;
    std::function<void()> gone_;
    bool ended_ = false;
};

// The part of a host's window that the show fills, in the window's
// coordinates: all of it, except along a side where it is longer than the
// screen. There the show takes the screen's length, at the part of the
// window the screen shows, so a window of any size costs at most a screen
// of pixels (a 32767 x 32767 window would otherwise take gigabytes).
// `origin` is the window's top-left corner on the screen.
QRect ShownArea(QSize window, QPoint origin, QSize screen);

}  // namespace ravelmoor::qt
