#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/pixel_rect.h"
#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "saver/caption_layout.h"
#include "saver/line_prints.h"
#include "saver/picture_set.h"

namespace ravelmoor {

class Show;

// Draws the show's frames at the least cost, pixel for pixel the frame that
// clearing the whole surface and Show::Draw give.
//
// - Only what the last frame drew is cleared, and of that only what this
//   frame does not cover whole: a picture drawn into an area the frame has
//   not drawn yet is added onto black, which writes it without reading the
//   surface, so that area needs no clear first.
// - The caption is wrapped once while its set stays where it is, not on
//   every frame.
// - Its lines are copied from prints (LinePrints) wherever nothing drawn
//   before them in the frame lies under them; the canvas draws each line in
//   each colour once for its print, and a line only where it cannot be
//   copied.
class FramePainter {
public:
    // Clears the surface of the last frame and draws the show's current
    // look, the canvas set up and ended as for every frame.
    void Paint(const Show& show, Surface& surface, TextCanvas& canvas);

    // The surface changed size, or the canvas its density: the caption is
    // wrapped and printed afresh.
    void Forget();

private:
    struct PictureDraw {
        const PictureItem* item = nullptr;
        int left = 0;
        int top = 0;
        int intensity = 0;  // 0: a plain draw
        PixelRect area;
        bool ontoBlack = false;
    };
    struct LineDraw {
        const CaptionLine* line = nullptr;
        std::optional<LinePrints::Print> print;
        bool copied = false;
    };
    struct LayoutKey {
        std::int32_t set = 0;
        std::int32_t left = 0;
        std::int32_t top = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };

    const std::vector<CaptionLine>& Lines(const Show& show, const Surface& surface,
                                          TextCanvas& canvas);
    void PlanPictures(const Show& show, const Surface& surface);
    void PlanCaption(const Show& show, const Surface& surface, TextCanvas& canvas);

    const TextCanvas* canvas_ = nullptr;
    std::optional<LayoutKey> layoutKey_;
    std::vector<CaptionLine> lines_;
    LinePrints prints_{CaptionFont()};
    // Reused from frame to frame.
    std::vector<PictureDraw> pictures_;
    std::vector<LineDraw> lineDraws_;
    std::vector<PixelRect> keep_;
};

}  // namespace ravelmoor
