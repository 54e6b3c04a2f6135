// The caption's text canvas, and the prints of its lines that frames copy:
// a print has the very pixels the canvas draws.
#include "platform/qt/text_canvas.h"

#include <gtest/gtest.h>

#include "gfx/colour.h"
#include "gfx/draw.h"
#include "gfx/surface.h"
#include "print_check.h"

namespace ravelmoor::qt {
namespace {

const std::vector<std::string> kLines = {
    "\"...sunset threw into strange relief the ghost-like clouds which amongst ",
    "the Carpathians seem to wind ceaselessly through the valleys.\"",
    "'Welcome to my house. Come freely. Go safely; and leave something of ",
};

// Every fade colour of every line, drawn by Qt once each and kept as levels
// of ink (the gold whole), so lines printed again (the show's second time
// round) are not drawn again.
TEST(PainterTextCanvas, PrintedLinesHaveTheDrawnPixelsAndAreDrawnOncePerColour) {
    PainterTextCanvas painter;
    testing::CountingCanvas canvas(painter);
    LinePrints prints(CaptionFont());
    testing::ExpectPrintsAreTheDrawings(canvas, prints, kLines);
    const int perColour = static_cast<int>(testing::CaptionFadeColours().size());
    // Each frame of the check draws once itself; prints drew the rest.
    const int checkDraws = perColour * static_cast<int>(kLines.size()) * 3;
    EXPECT_EQ(canvas.draws - checkDraws, perColour * static_cast<int>(kLines.size()));

    const int drawsBefore = canvas.draws;
    testing::ExpectPrintsAreTheDrawings(canvas, prints, kLines);
    EXPECT_EQ(canvas.draws - drawsBefore, checkDraws) << "a line was drawn again";
    // Kept as levels of ink but for the gold, not as sixteen whole prints.
    EXPECT_LT(prints.Bytes() * 4, testing::WholePrintBytes(canvas, prints, kLines));
}

TEST(PainterTextCanvas, TextOverSomethingDrawnIsBlendedOverIt) {
    // Under a picture the text is drawn over what is there.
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
    int blended = 0;
    for (int x = 0; x < 200; ++x) {
        const Pixel p = RgbOf(surface.At(x, 30));
        blended += p != RgbOf(MakePixel(40, 40, 40)) && p != RgbOf(MakePixel(255, 170, 0));
    }
    EXPECT_GT(blended, 5) << "no glyph edge mixes the text with the picture";
}

}  // namespace
}  // namespace ravelmoor::qt
