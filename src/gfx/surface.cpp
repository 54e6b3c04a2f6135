#include "gfx/surface.h"

#include <algorithm>
#include <utility>

namespace ravelmoor {

Surface::Surface(int width, int height)
    : storage_(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)),
               kBlackPixel),
      pixels_(storage_.data()),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_(std::max(width, 0)) {}

Surface Surface::View(Pixel* pixels, int width, int height, int stridePixels) {
    Surface s;
    s.pixels_ = pixels;
    s.width_ = width;
    s.height_ = height;
    s.stride_ = stridePixels;
    return s;
}

Surface::Surface(Surface&& other) noexcept { *this = std::move(other); }

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        const bool owned = other.pixels_ == other.storage_.data() && !other.storage_.empty();
        storage_ = std::move(other.storage_);
        drawn_ = std::move(other.drawn_);
        anythingAnywhere_ = other.anythingAnywhere_;
        pixels_ = owned ? storage_.data() : other.pixels_;
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        stride_ = std::exchange(other.stride_, 0);
        other.pixels_ = nullptr;
    }
    return *this;
}

void Surface::NoteDrawn(int left, int top, int width, int height) {
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, width_);
    const int y1 = std::min(top + height, height_);
    if (x1 > x0 && y1 > y0) drawn_.push_back({x0, y0, x1 - x0, y1 - y0});
}

}  // namespace ravelmoor
