/*
 * Works out which parts of a rectangle others leave uncovered. AppendUncovered cuts an area by one
 * hole after another; AppendDisjoint calls it with the rectangles collected so far as the holes.
 * Right() and Bottom() lie just outside a rectangle, so two that merely touch do not intersect.
 */
#include "gfx/pixel_rect.h"

#include <algorithm>

namespace ravelmoor {

bool Intersects(const PixelRect& a, const PixelRect& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a.left < b.Right() && b.left < a.Right() &&
           a.top < b.Bottom() && b.top < a.Bottom();
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return !inner.IsEmpty() && outer.left <= inner.left && inner.Right() <= outer.Right() &&
           outer.top <= inner.top && inner.Bottom() <= outer.Bottom();
}

void AppendUncovered(const PixelRect& area, const std::vector<PixelRect>& holes,
                     std::vector<PixelRect>& out) {
    if (area.IsEmpty()) return;
    // Each hole cuts every piece it meets into the bands above and below it
    // and the parts left and right of it; a frame has a handful of each.
    std::vector<PixelRect> pieces{area};
    std::vector<PixelRect> next;
    for (const PixelRect& hole : holes) {
        next.clear();
        for (const PixelRect& p : pieces) {
            if (!Intersects(p, hole)) {
                next.push_back(p);
                continue;
            }
            // The bands take the piece's full width and the side parts only the overlap's height,
            // so no two share a pixel. A 10 x 10 piece at (0, 0) with a 4 x 4 hole at (3, 3)
            // leaves two 10 x 3 bands and two 3 x 4 sides: 84 pixels, 100 less 16.
            const int top = std::max(p.top, hole.top);
            const int bottom = std::min(p.Bottom(), hole.Bottom());
            const int left = std::max(p.left, hole.left);
            const int right = std::min(p.Right(), hole.Right());
            if (p.top < top) next.push_back({p.left, p.top, p.width, top - p.top});
            if (bottom < p.Bottom()) next.push_back({p.left, bottom, p.width, p.Bottom() - bottom});
            if (p.left < left) next.push_back({p.left, top, left - p.left, bottom - top});
            if (right < p.Right()) next.push_back({right, top, p.Right() - right, bottom - top});
        }
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
}

void AppendDisjoint(const std::vector<PixelRect>& areas, std::vector<PixelRect>& out,
                    std::vector<PixelRect>& scratch) {
    for (const PixelRect& area : areas) {
        // Copied anew for each area, so areas that overlap one another are also cut by what this
        // call has already added.
        scratch.assign(out.begin(), out.end());
        AppendUncovered(area, scratch, out);
    }
}

}  // namespace ravelmoor
