#pragma once

// The show on a display in a 256-colour mode, all in one place. Such a
// display holds colour indices, not colours, so the show's pictures reach it
// as their indices: there is no channel arithmetic on an index, and a fade
// shows a picture either not at all (intensity 0 or below) or whole. What
// the indices look like is up to the palette the display has loaded: the
// current set's colour table, with the system's twenty static colours kept at
// entries 0 to 9 and 246 to 255. Today's platforms run in 32-bit colour,
// where none of this is seen; `ravelmoor-render --depth 8` draws the show
// through this path so that it can be looked at.

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/colour.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/text_canvas.h"

namespace ravelmoor {

class Show;

// An 8-bit surface whose pixels index the display's palette.
class IndexedSurface {
public:
    IndexedSurface(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint8_t* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    std::uint8_t At(int x, int y) const { return Row(y)[x]; }
    void Fill(std::uint8_t index);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// The copy rule: a picture's indices are copied as they are at (left, top),
// clipped to the surface, skipping the key colour of a transparent item.
// Nothing is copied at an intensity of 0 or below, nor from a picture of
// more than 8 bits, which has no indices. A plain draw and an additive one
// are the same copy here.
void CopyIndices(IndexedSurface& surface, int left, int top, const PictureItem& item,
                 int intensity = 255);

// The display's two colour tables: the one in use and the one it loads
// first while it rebuilds lost surfaces. Both always hold the current set's
// colours, loaded whenever a set becomes current (`loads` counts it).
struct DisplayColourTables {
    ColourTable current{};
    ColourTable fallback{};
    int loads = 0;
};

// The colours a 256-colour display shows for a loaded table.
using DisplayPalette = std::array<Pixel, 256>;
DisplayPalette PaletteFor(const ColourTable& table);

// The palette colour a 256-colour display shows for a wanted colour: the
// nearest entry (by the sum of squared channel differences; the lowest
// index among equals).
ColourRef NearestPaletteColour(const DisplayPalette& palette, ColourRef wanted);

// Draws one frame of the show as a 256-colour display shows it: index 0
// (black) everywhere, the background's and the current set's indices by the
// copy rule, all seen through the palette of the current set's table, and
// the caption written in the palette colour nearest to its own (its smoothed
// edges too). `out` is the 32-bit picture of that display, the size of the
// frame: it holds no colour outside the palette.
class EightBitFrame {
public:
    EightBitFrame(int width, int height) : indices_(width, height) {}

    void Draw(const Show& show, TextCanvas& canvas, Surface& out);

    const IndexedSurface& Indices() const { return indices_; }

private:
    IndexedSurface indices_;
};

}  // namespace ravelmoor
