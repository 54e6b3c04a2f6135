#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/colour.h"

namespace ravelmoor {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A 32-bit drawing surface. It either owns its pixels or views memory that a
// platform owns (a DIB section, a window's backing image), so the frame can be
// drawn straight into what the platform presents.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height);
    static Surface View(Pixel* pixels, int width, int height, int stridePixels);

    Surface(Surface&&) noexcept;
    Surface& operator=(Surface&&) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int StridePixels() const { return stride_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }

    Pixel* Row(int y) { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    const Pixel* Row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    Pixel* Pixels() { return pixels_; }
    const Pixel* Pixels() const { return pixels_; }
    Pixel At(int x, int y) const { return Row(y)[x]; }

    // The areas drawn since the last ForgetDrawn, so a platform can send the
    // screen only what changed between two frames instead of all of it.
    void NoteDrawn(int left, int top, int width, int height);
    const std::vector<PixelRect>& Drawn() const { return drawn_; }
    void ForgetDrawn() { drawn_.clear(); }

    // Whether pixels outside the noted areas may hold anything: true for a
    // new surface and for memory someone else has written to.
    bool AnythingAnywhere() const { return anythingAnywhere_; }
    void MarkAnythingAnywhere() { anythingAnywhere_ = true; }
    void MarkCleanOutsideDrawn() { anythingAnywhere_ = false; }

private:
    std::vector<PixelRect> drawn_;
    bool anythingAnywhere_ = true;
    std::vector<Pixel> storage_;
    Pixel* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

}  // namespace ravelmoor
