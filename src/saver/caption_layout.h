#pragma once

#include <cstdint>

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

}  // namespace ravelmoor
