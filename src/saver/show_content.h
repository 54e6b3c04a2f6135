#pragma once

#include <array>
#include <string>

#include "gfx/picture.h"

namespace ravelmoor {

constexpr int kPictureSetCount = 8;

// What the show is made of: eight image lists in show order with their
// captions (set 0 is the title), and the background drawn behind the title.
struct ShowContent {
    std::array<ImageList, kPictureSetCount> sets;
    std::array<std::string, kPictureSetCount> captions;
    ImageList background;
};

}  // namespace ravelmoor
