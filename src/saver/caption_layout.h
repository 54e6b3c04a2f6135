#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/text_canvas.h"

namespace ravelmoor {

struct CaptionBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const CaptionBox&, const CaptionBox&) = default;
};

// The title caption's box: under the horizontally centred picture, as wide
// as the picture, over the bottom quarter of the surface.
CaptionBox FootCaptionBox(std::int32_t surfaceWidth, std::int32_t surfaceHeight,
                          std::int32_t pictureWidth);

// A box half the surface wide and high in the quarter away from the
// picture; when its top or bottom edge would cross the picture's rows, it
// moves once to the other half.
CaptionBox FreeQuarterCaptionBox(std::int32_t surfaceWidth, std::int32_t surfaceHeight,
                                 std::int32_t left, std::int32_t top, std::int32_t pictureWidth,
                                 std::int32_t pictureHeight);

// One line of a wrapped caption: its text and where it is written (the
// top-left corner of the text).
struct CaptionLine {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string text;

    friend bool operator==(const CaptionLine&, const CaptionLine&) = default;
};

// Word-wraps a caption into its box, measured on a canvas that is set up
// with the caption's font: tokens (each with the delimiter that ended it)
// are added to a line while it fits the box's width; a token that does not
// fit starts the next line, one line height further down. The first line's
// top is one line height below the box's top. Lines may run past the box's
// bottom; a token wider than the box stands alone on its line (after an
// empty one when it is the caption's first). The lines depend on nothing
// but the caption, the box and the font, so a caption that stays where it
// is is wrapped once.
std::vector<CaptionLine> WrapCaptionLines(TextCanvas& canvas, std::string_view caption,
                                          const CaptionBox& box);

// Wraps the caption and writes its lines on the canvas, which must be set
// up with the caption's font and colour.
void WrapCaption(TextCanvas& canvas, std::string_view caption, const CaptionBox& box);

}  // namespace ravelmoor
