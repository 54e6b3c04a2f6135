#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "gfx/colour.h"

namespace ravelmoor {

// A decoded bitmap. Pixels are kept top-down as 32-bit pixels for drawing;
// a picture of 8 bits or fewer per pixel also keeps its colour indices and
// colour table, which the 256-colour rules work from.
struct Picture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    std::vector<Pixel> pixels;          // width * height, top-down
    std::vector<std::uint8_t> indices;  // width * height, top-down; empty above 8 bits
    ColourTable colourTable{};          // meaningful only at 8 bits or fewer

    bool IsIndexed() const { return bitsPerPixel <= 8; }
    Pixel PixelAt(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// One item of an image list: a picture with its colour key. Every draw of
// this show uses pattern 0, the whole picture, so an item has exactly one
// pattern of the picture's size.
struct PictureItem {
    std::optional<Picture> picture;
    bool transparent = false;
    ColourRef transparentColour = 0;

    int Width() const { return picture ? picture->width : 0; }
    int Height() const { return picture ? picture->height : 0; }
    int PatternCount() const { return picture ? 1 : 0; }
};

// The pictures of one picture set (or of the background), with the 256-entry
// colour table built from them for a 256-colour display.
//
// A list may hold its items before their pictures: each item's key colour
// is there, its picture is made by `decode` when first needed, so a show
// does not decode all its pictures before its first frame.
struct ImageList {
    std::vector<PictureItem> items;
    ColourTable colourTable{};
    bool colourTableBuilt = false;
    std::function<void(ImageList&)> decode;

    // Makes the items' pictures, unless they are there already. True when
    // it decoded them now.
    bool EnsurePictures() {
        if (!decode) return false;
        const auto make = std::move(decode);
        decode = nullptr;
        make(*this);
        return true;
    }
};

}  // namespace ravelmoor
