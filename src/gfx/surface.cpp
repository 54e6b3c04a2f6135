#include "gfx/surface.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "gfx/draw.h"

namespace ravelmoor {

void Surface::Free::operator()(Pixel* p) const { std::free(p); }

Surface Surface::ForScreen(int width, int height) {
    Surface s;
    s.width_ = std::max(width, 0);
    s.height_ = std::max(height, 0);
    s.stride_ = s.width_;
    const std::size_t count =
        static_cast<std::size_t>(s.width_) * static_cast<std::size_t>(s.height_);
    if (count > 0) {
        // calloc hands over zeroed memory without writing it: a large block
        // comes straight from the system, each page only when first used.
        s.storage_.reset(static_cast<Pixel*>(std::calloc(count, sizeof(Pixel))));
        if (!s.storage_) throw std::bad_alloc();
    }
    s.pixels_ = s.storage_.get();
    s.untouchedZeros_ = true;
    return s;
}

Surface::Surface(int width, int height) : Surface(ForScreen(width, height)) {
    Fill(*this, kBlackPixel);
    untouchedZeros_ = false;
}

Surface Surface::View(Pixel* pixels, int width, int height, int stridePixels) {
    Surface s;
    s.pixels_ = pixels;
    s.width_ = width;
    s.height_ = height;
    s.stride_ = stridePixels;
    return s;
}

Surface Surface::ViewOfZeros(Pixel* pixels, int width, int height, int stridePixels) {
    Surface s = View(pixels, width, height, stridePixels);
    s.untouchedZeros_ = true;
    return s;
}

Surface::Surface(Surface&& other) noexcept { *this = std::move(other); }

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        storage_ = std::move(other.storage_);
        drawn_ = std::move(other.drawn_);
        anythingAnywhere_ = other.anythingAnywhere_;
        untouchedZeros_ = std::exchange(other.untouchedZeros_, false);
        pixels_ = other.pixels_;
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
