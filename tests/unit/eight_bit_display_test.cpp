#include "saver/eight_bit_display.h"

#include <gtest/gtest.h>

#include "fake_text_canvas.h"
#include "saver/built_in_content.h"
#include "saver/show.h"
#include "test_pictures.h"

namespace ravelmoor {
namespace {

PictureItem TwoIndexItem(bool transparent) {
    ColourTable table{};
    table[3] = MakePaletteEntry(10, 20, 30);
    table[9] = MakePaletteEntry(0, 0, 0);
    PictureItem item;
    item.picture = testing::MakeIndexedPicture(2, 1, table, [](int x, int) { return x == 0 ? 3 : 9; });
    item.transparent = transparent;
    item.transparentColour = 0;
    return item;
}

TEST(CopyIndices, CopiesIndicesWhateverTheIntensityAboveZero) {
    for (int intensity : {-5, 0}) {
        IndexedSurface surface(3, 1);
        CopyIndices(surface, 0, 0, TwoIndexItem(true), intensity);
        EXPECT_EQ(surface.At(0, 0), 0) << intensity;
    }
    for (int intensity : {1, 128, 255, 1000}) {
        IndexedSurface surface(3, 1);
        CopyIndices(surface, 0, 0, TwoIndexItem(true), intensity);
        EXPECT_EQ(surface.At(0, 0), 3) << intensity;
        EXPECT_EQ(surface.At(1, 0), 0) << "the key colour is skipped";
    }
    IndexedSurface opaque(3, 1);
    CopyIndices(opaque, 1, 0, TwoIndexItem(false));
    EXPECT_EQ(opaque.At(1, 0), 3);
    EXPECT_EQ(opaque.At(2, 0), 9);
    IndexedSurface clipped(3, 1);
    CopyIndices(clipped, -1, 0, TwoIndexItem(false));
    EXPECT_EQ(clipped.At(0, 0), 9);
    CopyIndices(clipped, 2'147'483'600, 0, TwoIndexItem(false));  // far off: nothing, no wrap
    EXPECT_EQ(clipped.At(2, 0), 0);
}

TEST(DisplayPalette, KeepsTheSystemsTwentyColoursAndTakesTheRest) {
    ColourTable table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = MakePaletteEntry(i, 0, 1);
    const DisplayPalette palette = PaletteFor(table);
    EXPECT_EQ(palette[0], MakePixel(0, 0, 0));
    EXPECT_EQ(palette[9], MakePixel(166, 202, 240));
    EXPECT_EQ(palette[10], MakePixel(10, 0, 1));
    EXPECT_EQ(palette[245], MakePixel(245, 0, 1));
    EXPECT_EQ(palette[246], MakePixel(255, 251, 240));
    EXPECT_EQ(palette[255], MakePixel(255, 255, 255));
    EXPECT_EQ(NearestPaletteColour(palette, kGold), MakeColourRef(255, 255, 0));
    EXPECT_EQ(NearestPaletteColour(palette, MakeColourRef(100, 0, 2)), MakeColourRef(100, 0, 1));
}

// The title frame of the real show on a 256-colour display: the title's
// and the background's indices seen through the title set's palette, black
// elsewhere, and the caption in the palette's colour nearest its own.
TEST(EightBitFrame, ShowsTheTitleThroughItsSetsPalette) {
    ShowContent content = LoadBuiltInContent();
    FixedSeedRandom random(1);
    Show show(content, ShowSpeed::FromSetting(25), random, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    for (int i = 0; i < 12; ++i) show.Advance();  // the title at full intensity
    ASSERT_EQ(show.Snapshot().state, PictureSetState::FirstHold);
    EightBitFrame frame(1024, 768);
    Surface out(1024, 768);
    testing::FakeTextCanvas canvas;
    frame.Draw(show, canvas, out);

    const DisplayPalette palette = PaletteFor(content.sets[0].colourTable);
    const Picture& title = *content.sets[0].items[0].picture;
    const Picture& background = *content.background.items[0].picture;
    int titlePixels = 0;
    for (int y = 0; y < title.height; ++y) {
        for (int x = 0; x < title.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * title.width + x);
            if (RgbOf(title.pixels[at]) == 0) continue;  // the key: what lies beneath shows
            EXPECT_EQ(frame.Indices().At(299 + x, 344 + y), title.indices[at]);
            EXPECT_EQ(out.At(299 + x, 344 + y), palette[title.indices[at]]);
            ++titlePixels;
        }
    }
    EXPECT_GT(titlePixels, 1000);
    EXPECT_EQ(frame.Indices().At(352, 10), background.indices[0]);
    EXPECT_EQ(out.At(352, 10), palette[background.indices[0]]);
    EXPECT_EQ(out.At(5, 700), palette[0]);
    ASSERT_FALSE(canvas.outputs.empty());
    EXPECT_EQ(canvas.outputs[0].colour, NearestPaletteColour(palette, kGold));
}

}  // namespace
}  // namespace ravelmoor
