// The caption's text canvas: a line over black is drawn while its colour
// changes and copied once the colour holds, which must give the very pixels
// drawing gives.
#include "platform/qt/text_canvas.h"

#include <gtest/gtest.h>

#include "gfx/colour.h"
#include "gfx/draw.h"
#include "gfx/surface.h"

namespace ravelmoor::qt {
namespace {

// Draws the lines at the places given, in the colour given, on a new
// black surface; `forceDrawing` marks the surface as holding anything, so
// the canvas may not assume black under the text and draws it.
Surface Caption(const std::vector<std::tuple<int, int, const char*, ColourRef>>& lines,
                bool forceDrawing, PainterTextCanvas& canvas) {
    Surface surface = Surface::ForScreen(640, 200);
    ClearDrawn(surface, kBlackPixel);
    if (forceDrawing) {
        Fill(surface, kBlackPixel);
        surface.MarkAnythingAnywhere();
    }
    canvas.Begin(surface);
    canvas.SetBrushClear(true);
    canvas.SetFont(FontSpec{"Times New Roman", 12, true});
    for (const auto& [x, y, text, colour] : lines) {
        canvas.SetFontColour(colour);
        canvas.TextOutAt(x, y, text);
    }
    canvas.End();
    return surface;
}

int DifferingPixels(const Surface& a, const Surface& b) {
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) differing += RgbOf(a.At(x, y)) != RgbOf(b.At(x, y));
    }
    return differing;
}

TEST(PainterTextCanvas, ALineCopiedOverBlackHasTheDrawnPixels) {
    const ColourRef gold = MakeColourRef(255, 170, 0);
    const ColourRef dim = MakeColourRef(60, 40, 0);
    const std::vector<std::tuple<int, int, const char*, ColourRef>> frames[] = {
        {{10, 30, "\"...sunset threw into strange relief", dim}},
        {{10, 30, "\"...sunset threw into strange relief", gold},  // a new colour: drawn again
         {10, 52, "the ghost-like clouds which amongst", gold}},
        {{333, 101, "\"...sunset threw into strange relief", gold},  // the colour holds: copied
         {333, 123, "the ghost-like clouds which amongst", gold}},
        {{7, 150, "\"...sunset threw into strange relief", gold},  // the same copy, elsewhere
         {7, 172, "the ghost-like clouds which amongst", dim}},  // drawn in the old colour
    };
    PainterTextCanvas cached;
    for (const auto& lines : frames) {
        PainterTextCanvas drawing;
        const Surface copied = Caption(lines, false, cached);
        const Surface drawn = Caption(lines, true, drawing);
        EXPECT_EQ(DifferingPixels(copied, drawn), 0) << std::get<2>(lines.front());
        int lit = 0;
        for (int y = 0; y < drawn.Height(); ++y) {
            for (int x = 0; x < drawn.Width(); ++x) lit += RgbOf(drawn.At(x, y)) != 0;
        }
        EXPECT_GT(lit, 200) << "no text drawn at all";
    }
}

TEST(PainterTextCanvas, TextOverSomethingDrawnIsBlendedOverIt) {
    // Under a picture the text is drawn over what is there, not copied.
    PainterTextCanvas canvas;
    Surface surface = Surface::ForScreen(200, 60);
    ClearDrawn(surface, kBlackPixel);
    Picture grey;
    grey.width = 200;
    grey.height = 60;
    grey.pixels.assign(200 * 60, MakePixel(40, 40, 40));
    PictureItem item;
    item.picture = grey;
    DrawPlain(surface, 0, 0, item);
    canvas.Begin(surface);
    canvas.SetBrushClear(true);
    canvas.SetFont(FontSpec{"Times New Roman", 12, true});
    canvas.SetFontColour(MakeColourRef(255, 170, 0));
    canvas.TextOutAt(5, 20, "over the picture");
    canvas.End();
    EXPECT_EQ(RgbOf(surface.At(2, 2)), RgbOf(MakePixel(40, 40, 40)));
}

}  // namespace
}  // namespace ravelmoor::qt
