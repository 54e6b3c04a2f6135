#include "saver/caption_layout.h"

#include <gtest/gtest.h>

#include "fake_text_canvas.h"
#include "saver/picture_set.h"
#include "test_pictures.h"

namespace ravelmoor {
namespace {

using testing::FakeTextCanvas;

struct BoxCase {
    int left;
    int top;
    CaptionBox expected;
};

class FreeQuarter : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FreeQuarter, PutsTheBoxInTheQuarterAwayFromThePicture) {
    EXPECT_EQ(FreeQuarterCaptionBox(800, 600, GetParam().left, GetParam().top, 200, 202),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FreeQuarter,
                         ::testing::Values(BoxCase{300, 250, {390, 10, 790, 310}},  // flips: top edge
                                           BoxCase{450, 100, {10, 290, 410, 590}},
                                           BoxCase{100, 400, {390, 10, 790, 310}},
                                           BoxCase{300, 305, {390, 290, 790, 590}},  // flips: bottom edge
                                           BoxCase{500, 400, {10, 10, 410, 310}},
                                           BoxCase{0, 0, {390, 290, 790, 590}}));

TEST(FootBox, CentresUnderTheTitle) {
    EXPECT_EQ(FootCaptionBox(800, 600, 426), (CaptionBox{187, 450, 613, 600}));
}

// A one-picture set with a 100 x 50 picture whose caption uses the fake
// canvas: 8 pixels a character, 16 a line.
struct CaptionFixture {
    ImageList list;
    PictureSet set;
    Surface surface;
    FakeTextCanvas canvas;

    CaptionFixture(std::string caption, int surfaceWidth, bool foot, int left = 0)
        : list(MakeList()), set(list, std::move(caption), foot), surface(surfaceWidth, 600) {
        set.Activate(left, 0);
    }
    static ImageList MakeList() {
        ImageList l;
        l.items.push_back(testing::SolidItem(100, 50, MakePixel(1, 1, 1)));
        return l;
    }
    std::vector<FakeTextCanvas::Output> Lines() {
        set.DrawCaption(surface, canvas);
        return canvas.outputs;
    }
};

TEST(CaptionWrap, GreedyByTokensWithKeptDelimitersAndAnExactFit) {
    // Picture at the top left on 160 wide: box at x 70, width 80 = 10 characters.
    CaptionFixture f("aaaa bbbb cccc, dddddddddd e", 160, false);
    const auto lines = f.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "aaaa bbbb ");   // exactly 80 wide: still fits
    EXPECT_EQ(lines[1].text, "cccc, ");
    EXPECT_EQ(lines[2].text, "dddddddddd ");  // alone, past the box's edge
    EXPECT_EQ(lines[3].text, "e");
    const int top = 600 / 2 - 10;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x, 70);
        EXPECT_EQ(lines[i].y, top + 16 * static_cast<int>(i + 1));
    }
}

TEST(CaptionWrap, FirstTokenWiderThanTheBoxStartsOneLineLower) {
    CaptionFixture f("abcdefghijklmnop next", 160, false);
    const auto lines = f.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "");
    EXPECT_EQ(lines[1].text, "abcdefghijklmnop ");
    EXPECT_EQ(lines[1].y, 290 + 32);
    EXPECT_EQ(lines[2].text, "next");
}

TEST(CaptionWrap, LinesAreNotLimitedByTheBoxHeight) {
    std::string caption;
    for (int i = 0; i < 60; ++i) caption += "word ";
    CaptionFixture f(caption, 160, false);
    const auto lines = f.Lines();
    EXPECT_EQ(lines.size(), 30u);  // two words a line
    EXPECT_GT(lines.back().y, 600);
    EXPECT_EQ(f.canvas.heightQueries, 1);  // one line height for the whole caption
}

TEST(CaptionWrap, EmptyCaptionDrawsNothing) {
    CaptionFixture f("", 160, false);
    EXPECT_TRUE(f.Lines().empty());
}

TEST(CaptionWrap, FootLayoutUsesThePictureWidthAndIgnoresThePosition) {
    CaptionFixture f("0123456789 0123", 800, true, /*left=*/5000);
    const auto lines = f.Lines();
    ASSERT_EQ(lines.size(), 2u);  // 100 px box: 12 characters fit
    EXPECT_EQ(lines[0].x, 350);
    EXPECT_EQ(lines[0].y, 450 + 16);
}

}  // namespace
}  // namespace ravelmoor
