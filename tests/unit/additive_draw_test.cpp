#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "gfx/draw.h"
#include "test_pictures.h"

namespace ravelmoor {
namespace {

using testing::MakeColourPicture;
using testing::MakeItem;
using testing::SolidItem;

// The rule, channel by channel, written as plainly as possible.
Pixel Reference(Pixel d, Pixel s, int intensity) {
    Pixel out = kOpaque;
    for (int shift : {0, 8, 16}) {
        const int dc = static_cast<int>((d >> shift) & 0xFF);
        const int sc = static_cast<int>((s >> shift) & 0xFF);
        const int add = intensity >= 255 ? sc : (sc * intensity) / 256;
        out |= static_cast<Pixel>(std::min(255, dc + add)) << shift;
    }
    return out;
}

TEST(AdditiveDraw, EveryIntensityMatchesTheRuleOnRandomPixels) {
    std::mt19937 random(7);
    auto any = [&] { return kOpaque | (random() & 0xFFFFFF); };
    // Odd widths exercise both the vector body and the tail.
    const PictureItem item = MakeItem(MakeColourPicture(37, 5, [&](int, int) { return any(); }));
    for (int intensity = -2; intensity <= 300; ++intensity) {
        Surface surface(40, 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 40; ++x) surface.Row(y)[x] = any();
        }
        std::vector<Pixel> before(surface.Pixels(), surface.Pixels() + 240);
        DrawAdditive(surface, 2, 1, item, 0, intensity);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 40; ++x) {
                const Pixel old = before[static_cast<size_t>(y * 40 + x)];
                const bool inside = x >= 2 && x < 39 && y >= 1 && y < 6;
                const Pixel expected =
                    inside && intensity > 0
                        ? Reference(old, item.picture->PixelAt(x - 2, y - 1), intensity)
                        : old;
                ASSERT_EQ(surface.At(x, y), expected)
                    << "intensity " << intensity << " at " << x << "," << y;
            }
        }
    }
}

// Every kernel width gives the rule's bits, onto what the row holds and
// onto black (where the row is written without being read: it holds
// anything but black beforehand).
TEST(AdditiveDraw, EveryKernelWidthGivesTheSameBits) {
    std::mt19937 random(11);
    std::vector<Pixel> source(70);
    for (Pixel& p : source) p = kOpaque | (random() & 0xFFFFFF);
    source[3] = source[40] = kOpaque;  // key-coloured pixels in both vector bodies
    const auto row = [](size_t i) { return kOpaque | static_cast<Pixel>(i * 0x030507u); };
    for (const bool ontoBlack : {false, true}) {
        for (long key : {-1L, 0L}) {
            for (int intensity : {-5, 0, 1, 2, 77, 128, 254, 255, 256, 1000}) {
                for (int count : {0, 3, 7, 8, 15, 16, 17, 31, 33, 70}) {
                    for (KernelWidth width :
                         {KernelWidth::Scalar, KernelWidth::Sse2, KernelWidth::Widest}) {
                        std::vector<Pixel> dest(70);
                        for (size_t i = 0; i < dest.size(); ++i) dest[i] = row(i);
                        if (ontoBlack) {
                            AddRowScaledOntoBlack(dest.data(), source.data(), count, intensity, key,
                                                  width);
                        } else {
                            AddRowScaled(dest.data(), source.data(), count, intensity, key, width);
                        }
                        for (int i = 0; i < 70; ++i) {
                            const Pixel under = ontoBlack && i < count ? kBlackPixel : row(i);
                            const bool keyed = key == 0 && RgbOf(source[i]) == 0;
                            const Pixel expected = i >= count || keyed || intensity <= 0
                                                       ? under
                                                       : Reference(under, source[i], intensity);
                            ASSERT_EQ(dest[i], expected)
                                << (ontoBlack ? "onto black" : "onto the row") << " intensity "
                                << intensity << " count " << count << " pixel " << i << " width "
                                << static_cast<int>(width);
                        }
                    }
                }
            }
        }
    }
}

// Drawn onto black, a picture sets every pixel of its area, clipped, to
// what a clear and an additive draw give there, and leaves the rest alone,
// whatever the kernel's width.
TEST(AdditiveDraw, OntoBlackGivesWhatAClearAndAnAddGive) {
    std::mt19937 random(5);
    const PictureItem plain = MakeItem(
        MakeColourPicture(21, 9, [&](int, int) { return kOpaque | (random() & 0xFFFFFF); }));
    Picture withKey = *plain.picture;
    for (size_t i = 0; i < withKey.pixels.size(); i += 4) withKey.pixels[i] = kOpaque;
    const PictureItem keyed = MakeItem(withKey, true, MakeColourRef(0, 0, 0));
    for (const PictureItem* item : {&plain, &keyed}) {
        for (auto [left, top] : {std::pair{3, 2}, {-5, -4}, {20, 10}, {-21, 0}, {0, 14}}) {
            for (const auto& [intensity, width] : {std::pair{-1, KernelWidth::Widest},
                                                   {0, KernelWidth::Sse2},
                                                   {9, KernelWidth::Widest},
                                                   {9, KernelWidth::Sse2},
                                                   {9, KernelWidth::Scalar},
                                                   {200, KernelWidth::Widest},
                                                   {200, KernelWidth::Sse2},
                                                   {255, KernelWidth::Scalar},
                                                   {255, KernelWidth::Widest},
                                                   {999, KernelWidth::Sse2}}) {
                Surface literal(30, 14);
                DrawAdditive(literal, left, top, *item, 0, intensity);
                Surface onto(30, 14);
                Fill(onto, MakePixel(3, 99, 7));  // what an earlier frame left
                DrawAdditiveOntoBlack(onto, left, top, *item, 0, intensity, width);
                const PixelRect area = DrawnArea(onto, left, top, *item);
                for (int y = 0; y < 14; ++y) {
                    for (int x = 0; x < 30; ++x) {
                        const bool inside = Contains(area, {x, y, 1, 1});
                        ASSERT_EQ(onto.At(x, y), inside ? literal.At(x, y) : MakePixel(3, 99, 7))
                            << left << "," << top << " intensity " << intensity << " at " << x
                            << "," << y;
                    }
                }
                EXPECT_EQ(onto.Drawn(),
                          area.IsEmpty() ? std::vector<PixelRect>{} : std::vector<PixelRect>{area});
            }
        }
    }
}

TEST(AdditiveDraw, ClipsAtEveryEdge) {
    const PictureItem item = SolidItem(4, 4, MakePixel(10, 20, 30));
    for (auto [left, top] : {std::pair{-2, -2}, {4, 4}, {-3, 5}, {5, -3}, {-10, 0}, {6, 0}}) {
        Surface surface(6, 6);
        DrawAdditive(surface, left, top, item, 0, 255);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool inside = x >= left && x < left + 4 && y >= top && y < top + 4;
                EXPECT_EQ(surface.At(x, y), inside ? MakePixel(10, 20, 30) : kBlackPixel);
            }
        }
    }
}

TEST(AdditiveDraw, RecordsTheAreaItDrewForPartialPresents) {
    const PictureItem item = SolidItem(4, 4, MakePixel(10, 20, 30));
    Surface surface(6, 6);
    DrawAdditive(surface, -2, 3, item, 0, 100);
    DrawAdditive(surface, 0, 0, item, 0, 0);  // invisible: nothing drawn, nothing recorded
    DrawPlain(surface, 5, 5, item);
    EXPECT_EQ(surface.Drawn(), (std::vector<PixelRect>{{0, 3, 2, 3}, {5, 5, 1, 1}}));
    surface.ForgetDrawn();
    EXPECT_TRUE(surface.Drawn().empty());
}

TEST(ClearDrawn, GivesTheSameFrameAsAFullFill) {
    std::vector<Pixel> memory(8 * 6, MakePixel(9, 9, 9));  // foreign memory: anything anywhere
    Surface surface = Surface::View(memory.data(), 8, 6, 8);
    ClearDrawn(surface, kBlackPixel);
    for (Pixel p : memory) EXPECT_EQ(p, kBlackPixel);
    DrawAdditive(surface, 5, 4, SolidItem(4, 4, MakePixel(50, 60, 70)), 0, 255);
    DrawPlain(surface, -1, -1, SolidItem(2, 2, MakePixel(1, 2, 3)));
    ClearDrawn(surface, kBlackPixel);
    for (Pixel p : memory) EXPECT_EQ(p, kBlackPixel);
    EXPECT_TRUE(surface.Drawn().empty());
    // Whoever writes behind the surface's back says so, and the next clear is whole.
    memory[0] = MakePixel(1, 1, 1);
    surface.MarkAnythingAnywhere();
    ClearDrawn(surface, kBlackPixel);
    EXPECT_EQ(memory[0], kBlackPixel);
}

// The areas the caller is about to write whole are left as they are; the
// rest of what was drawn is cleared, however the areas overlap.
TEST(ClearDrawn, LeavesTheKeptAreasAndClearsTheRest) {
    const Pixel old = MakePixel(50, 60, 70);
    Surface surface(12, 10);
    ClearDrawn(surface, kBlackPixel);  // a new surface is cleared whole once
    DrawPlain(surface, 1, 1, SolidItem(6, 5, old));
    DrawPlain(surface, 4, 3, SolidItem(7, 6, old));
    const std::vector<PixelRect> keep = {{2, 2, 3, 2}, {6, 0, 6, 5}};
    ClearDrawn(surface, kBlackPixel, keep);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            const PixelRect pixel{x, y, 1, 1};
            const bool drawn = Contains({1, 1, 6, 5}, pixel) || Contains({4, 3, 7, 6}, pixel);
            const bool kept = Contains(keep[0], pixel) || Contains(keep[1], pixel);
            EXPECT_EQ(surface.At(x, y), drawn && kept ? old : kBlackPixel) << x << "," << y;
        }
    }
    EXPECT_TRUE(surface.Drawn().empty());
}

TEST(ClearDrawn, LeavesAScreenSurfacesUntouchedZerosForBlackOnly) {
    Surface screen = Surface::ForScreen(5, 3);
    EXPECT_TRUE(screen.AnythingAnywhere());  // no frame on it yet
    ClearDrawn(screen, kBlackPixel);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(screen.At(x, y), 0u);
    }
    EXPECT_FALSE(screen.AnythingAnywhere());
    DrawPlain(screen, 1, 1, SolidItem(2, 1, MakePixel(7, 8, 9)));
    ClearDrawn(screen, kBlackPixel);
    EXPECT_EQ(screen.At(1, 1), kBlackPixel);  // what was drawn is cleared as on any surface
    EXPECT_EQ(screen.At(0, 0), 0u);
    // Another colour, or memory written behind its back, is filled whole.
    Surface grey = Surface::ForScreen(2, 2);
    ClearDrawn(grey, MakePixel(5, 5, 5));
    EXPECT_EQ(grey.At(1, 1), MakePixel(5, 5, 5));
    Surface written = Surface::ForScreen(2, 2);
    written.MarkAnythingAnywhere();
    ClearDrawn(written, kBlackPixel);
    EXPECT_EQ(written.At(1, 1), kBlackPixel);
}

TEST(AdditiveDraw, NothingForABadPatternOrAnEmptySurfaceOrPicture) {
    const PictureItem item = SolidItem(2, 2, MakePixel(10, 20, 30));
    Surface surface(4, 4);
    DrawAdditive(surface, 0, 0, item, 1, 255);
    DrawAdditive(surface, 0, 0, item, -1, 255);
    DrawAdditive(surface, 0, 0, PictureItem{}, 0, 255);
    EXPECT_EQ(surface.At(0, 0), kBlackPixel);
    Surface empty(0, 0);
    DrawAdditive(empty, 0, 0, item, 0, 255);  // must not touch memory
}

TEST(AdditiveDraw, KeyColouredPixelsLeaveTheFrameAlone) {
    // A keyed picture over a background: black pixels of the title never
    // darken or change what lies beneath; others add with a ceiling.
    const PictureItem title =
        MakeItem(MakeColourPicture(
                     8, 1, [](int x, int) { return x % 2 ? MakePixel(200, 150, 0) : kBlackPixel; }),
                 true, MakeColourRef(0, 0, 0));
    Surface surface(8, 1);
    for (int x = 0; x < 8; ++x) surface.Row(0)[x] = MakePixel(100, 120, 140);
    DrawAdditive(surface, 0, 0, title, 0, 255);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(surface.At(x, 0), x % 2 ? MakePixel(255, 255, 140) : MakePixel(100, 120, 140));
    }
}

TEST(AdditiveDraw, KeyCountsOnlyWhenTheItemIsTransparent) {
    PictureItem item = SolidItem(1, 1, MakePixel(16, 16, 16));
    item.transparentColour = MakeColourRef(16, 16, 16);
    Surface surface(1, 1);
    DrawAdditive(surface, 0, 0, item, 0, 255);
    EXPECT_EQ(surface.At(0, 0), MakePixel(16, 16, 16));
    item.transparent = true;
    Surface other(1, 1);
    DrawAdditive(other, 0, 0, item, 0, 255);
    EXPECT_EQ(other.At(0, 0), kBlackPixel);
}

TEST(PlainDraw, CopiesAtAPointAndHonoursTheKey) {
    Surface surface(4, 1);
    Fill(surface, MakePixel(1, 2, 3));
    PictureItem item = MakeItem(
        MakeColourPicture(2, 1, [](int x, int) { return x ? MakePixel(9, 9, 9) : kBlackPixel; }));
    DrawPlain(surface, 1, 0, item);
    EXPECT_EQ(surface.At(1, 0), kBlackPixel);
    EXPECT_EQ(surface.At(2, 0), MakePixel(9, 9, 9));
    item.transparent = true;
    Fill(surface, MakePixel(1, 2, 3));
    DrawPlain(surface, 1, 0, item);
    EXPECT_EQ(surface.At(1, 0), MakePixel(1, 2, 3));
    EXPECT_EQ(surface.At(0, 0), MakePixel(1, 2, 3));
}

TEST(Surface, ViewDrawsIntoForeignMemoryWithItsStride) {
    std::vector<Pixel> memory(6 * 2, 0);
    Surface view = Surface::View(memory.data(), 4, 2, 6);
    Fill(view, kBlackPixel);
    EXPECT_EQ(memory[3], kBlackPixel);
    EXPECT_EQ(memory[4], 0u);  // outside the width, inside the stride
    EXPECT_EQ(memory[9], kBlackPixel);
}

}  // namespace
}  // namespace ravelmoor
