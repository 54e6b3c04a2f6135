#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/colour.h"
#include "gfx/pixel_rect.h"

namespace ravelmoor {

// A 32-bit drawing surface. It either owns its pixels or views memory that a
// platform owns (a DIB section, a window's backing image), so the frame can be
// drawn straight into what the platform presents.
class Surface {
public:
    Surface() = default;
    // Every pixel black (kBlackPixel), as an image reader expects it.
    Surface(int width, int height);
    static Surface View(Pixel* pixels, int width, int height, int stridePixels);

    // A surface to present on a screen. Its memory starts as zeros, which
    // every platform's present shows as black (the X byte is no alpha
    // there), and is left untouched outside what the show draws: a
    // screen-sized surface costs only the memory the show draws on, where
    // filling it would write (and make the system hand over) every page of
    // the screen before the first frame. Outside the drawn areas its pixels
    // are 0, not kBlackPixel, which is why the headless renderer, whose
    // frames are read as images, keeps the black-filled kind.
    static Surface ForScreen(int width, int height);
    // A view of memory the platform hands over zeroed (shared with a display
    // server, say), taken as a ForScreen surface: untouched zeros, shown
    // black.
    static Surface ViewOfZeros(Pixel* pixels, int width, int height, int stridePixels);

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
    void MarkAnythingAnywhere() {
        anythingAnywhere_ = true;
        untouchedZeros_ = false;
    }
    void MarkCleanOutsideDrawn() {
        anythingAnywhere_ = false;
        untouchedZeros_ = false;
    }
    // A ForScreen surface nobody has written to yet: all zeros, shown black.
    bool UntouchedZeros() const { return untouchedZeros_; }

private:
    struct Free {
        void operator()(Pixel* p) const;
    };

    std::vector<PixelRect> drawn_;
    bool anythingAnywhere_ = true;
    bool untouchedZeros_ = false;
    std::unique_ptr<Pixel[], Free> storage_;
    Pixel* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

}  // namespace ravelmoor
