#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/surface.h"

class QWindow;

namespace ravelmoor::qt {

// The full-screen show's frames sent to its X window from memory the X
// server shares with the program (MIT-SHM): the show draws straight into
// that memory and each changed rectangle goes up as one small request, with
// no copy into a backing store and no round trip to the server per frame.
// The window must be an X11 one whose visual holds pixels as the surface
// does (24-bit xRGB, 32 bits a pixel, least significant byte first), and
// the server must be able to attach the memory, which a remote one cannot.
class X11ShmPresenter {
public:
    // Null where any of that does not hold: the caller then presents through
    // Qt's backing store.
    static std::unique_ptr<X11ShmPresenter> ForWindow(QWindow& window, int width, int height);
    ~X11ShmPresenter();

    X11ShmPresenter(const X11ShmPresenter&) = delete;
    X11ShmPresenter& operator=(const X11ShmPresenter&) = delete;

    // The frame's memory, shared with the server: width x height pixels, a
    // row after another, zeros at first (which the window shows as black).
    Pixel* Pixels() const;

    // Returns once the server has read everything sent so far, so the frame
    // may be drawn over. Almost always at once: the server has had a whole
    // frame's time to read it.
    void WaitUntilRead();

    // Sends these rectangles of the frame, clipped to it.
    void Present(const std::vector<PixelRect>& rects);

private:
    struct Segment;
    X11ShmPresenter(void* connection, std::uint32_t window, std::unique_ptr<Segment> segment,
                    int width, int height);

    void* connection_;  // the segment's
    std::uint32_t window_;
    std::uint32_t gc_;
    std::unique_ptr<Segment> segment_;
    int width_;
    int height_;
    // A request sent after the last image whose reply says the server got
    // that far; 0 when nothing is outstanding.
    unsigned int readMark_ = 0;
};

}  // namespace ravelmoor::qt
