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

    // The show's frame in the buffer's memory, drawn straight into it: all
    // zeros (black) when the buffer is new, afterwards whichever frame was
    // last drawn here, black outside the areas it notes as drawn. Only while
    // the buffer is not busy may it be drawn on.
    Surface& Frame() { return frame_; }

private:
    ShmBuffer(wl_buffer* buffer, Pixel* pixels, std::size_t bytes, int width, int height);
    static void Release(void* data, wl_buffer*);

    wl_buffer* buffer_;
    Pixel* pixels_;
    std::size_t bytes_;
    int width_;
    int height_;
    bool busy_ = false;
    Surface frame_;
};

}  // namespace ravelmoor::wayland
