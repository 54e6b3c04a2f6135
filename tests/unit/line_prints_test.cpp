// Prints of caption lines: the pixels the canvas draws over black, kept
// compactly, each line drawn once per colour.
#include "saver/line_prints.h"

#include <gtest/gtest.h>

#include "fake_text_canvas.h"
#include "print_check.h"

namespace ravelmoor {
namespace {

const std::vector<std::string> kLines = {"\"...sunset threw into strange relief ",
                                         "the ghost-like clouds; which amongst", "x"};

TEST(LinePrints, APrintIsTheDrawingAndEachColourIsDrawnOnce) {
    testing::InkTextCanvas ink(/*linesOverlap=*/true);
    testing::CountingCanvas canvas(ink);
    LinePrints prints(CaptionFont());
    testing::ExpectPrintsAreTheDrawings(canvas, prints, kLines);
    const int colours = static_cast<int>(testing::CaptionFadeColours().size());
    const int lines = static_cast<int>(kLines.size());
    const int checkDraws = colours * lines * 3;  // the check's own drawings
    EXPECT_EQ(canvas.draws - checkDraws, colours * lines);

    // Asked for again, the prints are written from what is kept, drawn by
    // nobody, and that is much less than every colour's whole print.
    const int before = canvas.draws;
    testing::ExpectPrintsAreTheDrawings(canvas, prints, kLines);
    EXPECT_EQ(canvas.draws - before, checkDraws);
    EXPECT_LT(prints.Bytes() * 3, testing::WholePrintBytes(canvas, prints, kLines));
}

// A canvas whose colours no levels of ink explain: it dithers each colour
// its own way. Its prints are kept whole, still the drawing, and never drawn
// again.
class DitheringCanvas : public testing::InkTextCanvas {
public:
    void SetFontColour(ColourRef c) override {
        colour_ = c;
        InkTextCanvas::SetFontColour(c);
    }
    void TextOutAt(int x, int y, std::string_view text) override {
        InkTextCanvas::TextOutAt(x, y, text);
        if (surface_ && !text.empty()) {
            const int dx = x + static_cast<int>(colour_ % 5);
            if (dx < surface_->Width() && y + 3 < surface_->Height()) {
                surface_->Row(y + 3)[dx] ^= 0x000001;
            }
        }
    }
    void Begin(Surface& surface) override {
        surface_ = &surface;
        InkTextCanvas::Begin(surface);
    }
    void End() override {
        surface_ = nullptr;
        InkTextCanvas::End();
    }

private:
    Surface* surface_ = nullptr;
    ColourRef colour_ = 0;
};

TEST(LinePrints, ColoursTheLevelsDoNotExplainAreKeptWhole) {
    DitheringCanvas dither;
    testing::CountingCanvas canvas(dither);
    LinePrints prints(CaptionFont());
    testing::ExpectPrintsAreTheDrawings(canvas, prints, {kLines[0]});
    const int before = canvas.draws;
    testing::ExpectPrintsAreTheDrawings(canvas, prints, {kLines[0]});
    const int colours = static_cast<int>(testing::CaptionFadeColours().size());
    EXPECT_EQ(canvas.draws - before, colours * 3) << "a print drawn again";
}

// A canvas that draws far from where the text is written: more than a
// print holds.
class FarReachingCanvas : public testing::InkTextCanvas {
public:
    void TextOutAt(int x, int y, std::string_view text) override {
        InkTextCanvas::TextOutAt(x, y - 40, text);
    }
};

TEST(LinePrints, NoPrintOfALineThatLightsNothingOrReachesTooFar) {
    testing::InkTextCanvas ink;
    LinePrints prints(CaptionFont());
    EXPECT_FALSE(prints.Get(ink, "", kGold));
    EXPECT_FALSE(prints.Get(ink, "   ", kGold));
    EXPECT_TRUE(prints.Get(ink, "a", kGold));
    FarReachingCanvas far;
    LinePrints farPrints(CaptionFont());
    EXPECT_FALSE(farPrints.Get(far, "words", kGold));
    EXPECT_FALSE(farPrints.Get(far, "words", CaptionColour(17)));
}

}  // namespace
}  // namespace ravelmoor
