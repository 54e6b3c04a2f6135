#pragma once

#include <vector>

namespace ravelmoor {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Whether the two share a pixel; an empty rectangle shares none.
bool Intersects(const PixelRect& a, const PixelRect& b);

// Whether `outer` holds every pixel of `inner`.
bool Contains(const PixelRect& outer, const PixelRect& inner);

// The pixels of `area` outside every rectangle of `holes`, as rectangles
// that do not overlap, appended to `out`.
void AppendUncovered(const PixelRect& area, const std::vector<PixelRect>& holes,
                     std::vector<PixelRect>& out);

// The pixels of `areas` that `out` does not hold yet, appended to `out`,
// so that no two of its rectangles overlap; `scratch` is room the caller
// keeps, so a frame reuses it.
void AppendDisjoint(const std::vector<PixelRect>& areas, std::vector<PixelRect>& out,
                    std::vector<PixelRect>& scratch);

}  // namespace ravelmoor
