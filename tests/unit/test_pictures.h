#pragma once

#include <functional>

#include "gfx/picture.h"

namespace ravelmoor::testing {

// An 8-bit picture whose pixel (x, y) has colour index index(x, y) in the
// given colour table.
inline Picture MakeIndexedPicture(int width, int height, const ColourTable& table,
                                  const std::function<int(int, int)>& index) {
    Picture p;
    p.width = width;
    p.height = height;
    p.bitsPerPixel = 8;
    p.colourTable = table;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::uint8_t>(index(x, y));
            p.indices.push_back(i);
            p.pixels.push_back(PixelFromPaletteEntry(table[i]));
        }
    }
    return p;
}

// A true-colour picture filled by a function of (x, y).
inline Picture MakeColourPicture(int width, int height, const std::function<Pixel(int, int)>& at) {
    Picture p;
    p.width = width;
    p.height = height;
    p.bitsPerPixel = 32;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) p.pixels.push_back(at(x, y));
    }
    return p;
}

inline PictureItem MakeItem(Picture picture, bool transparent = false, ColourRef key = 0) {
    PictureItem item;
    item.picture = std::move(picture);
    item.transparent = transparent;
    item.transparentColour = key;
    return item;
}

inline PictureItem SolidItem(int width, int height, Pixel colour) {
    return MakeItem(MakeColourPicture(width, height, [=](int, int) { return colour; }));
}

}  // namespace ravelmoor::testing
