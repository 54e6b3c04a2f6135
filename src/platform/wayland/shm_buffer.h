#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/colour.h"
#include "gfx/surface.h"

struct wl_buffer;
struct wl_shm;

namespace ravelmoor::wayland {

// One frame's worth of pixels that the compositor reads from shared memory,
// opaque (the X byte is not alpha), or one that shows nothing at all. The
// compositor may read it from the commit that hands it over until it says
// `release`; until then it is busy and must not be written.
class ShmBuffer {
public:
    enum class Content {
        Opaque,  // black until written
        Clear,   // see-through, and never written
    };
    // nullptr when the memory cannot be had.
    static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, int width, int height,
                                             Content content = Content::Opaque);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* Handle() const { return buffer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Busy() const { return busy_; }
    void MarkBusy() { busy_ = true; }

    // Copies the rectangles of `frame` (of the buffer's size) into the
    // buffer, and the areas the buffer missed while other buffers were
    // shown: afterwards it shows the whole frame. A new buffer is all zeros,
    // which is black, so it needs only what the frame has drawn.
    void CopyFrom(const Surface& frame, const std::vector<PixelRect>& changed);
    // The areas changed on screen since this buffer was last filled.
    void Missed(const std::vector<PixelRect>& changed);

private:
    ShmBuffer(wl_buffer* buffer, Pixel* pixels, std::size_t bytes, int width, int height);
    static void Release(void* data, wl_buffer*);

    static constexpr std::size_t kMostMissedAreas = 256;

    wl_buffer* buffer_;
    Pixel* pixels_;
    std::size_t bytes_;
    int width_;
    int height_;
    bool busy_ = false;
    bool made_ = false;    // written to since it was made (before, all zeros)
    bool filled_ = false;  // holds some earlier frame; otherwise it needs all of one
    std::vector<PixelRect> missed_;
};

}  // namespace ravelmoor::wayland
