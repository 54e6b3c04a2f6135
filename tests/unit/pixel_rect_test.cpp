/*
 * Checks the rectangle helpers by treating a rectangle as the set of pixels it covers. A fixed
 * table pins down Intersects and Contains, and the two random tests then use Contains on 1x1
 * rectangles to judge AppendUncovered and AppendDisjoint. Their verdict is only as good as
 * Contains, so look at the table's failures first. The generators have fixed seeds, so a failing
 * round comes back with the same rectangles.
 */
#include "gfx/pixel_rect.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ravelmoor {
namespace {

TEST(PixelRect, IntersectsAndContainsByPixels) {
    struct Case {
        PixelRect a;
        PixelRect b;
        bool intersects;
        bool aContainsB;
    };
    // Rectangles are left, top, width, height. In the last row -3 + 4 ends just before 1, so pixel
    // 0,0 is the far corner still inside.
    const Case cases[] = {
        {{0, 0, 4, 4}, {3, 3, 2, 2}, true, false},
        {{0, 0, 4, 4}, {4, 0, 2, 2}, false, false},  // edges touch, no pixel shared
        {{0, 0, 4, 4}, {1, 1, 2, 2}, true, true},
        {{0, 0, 4, 4}, {0, 0, 4, 4}, true, true},
        {{0, 0, 4, 4}, {1, 1, 0, 2}, false, false},  // an empty one shares nothing
        {{-3, -3, 4, 4}, {0, 0, 1, 1}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Intersects(c.a, c.b), c.intersects) << c.b.left << "," << c.b.top;
        EXPECT_EQ(Intersects(c.b, c.a), c.intersects);
        EXPECT_EQ(Contains(c.a, c.b), c.aContainsB) << c.b.left << "," << c.b.top;
    }
}

// What is left of an area once holes are cut from it: every pixel of the
// area outside the holes exactly once, nothing else.
TEST(PixelRect, UncoveredPiecesAreTheAreaOutsideTheHolesWithoutOverlap) {
    std::mt19937 random(3);
    // Yields 0 to limit - 1, so a size drawn this way can be 0 and empty rectangles take part.
    const auto any = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int round = 0; round < 300; ++round) {
        const PixelRect area{any(8), any(8), any(12), any(12)};
        std::vector<PixelRect> holes;
        // None to four holes, which may overlap, be empty or stick out of the area on any side.
        for (int i = any(5); i > 0; --i)
            holes.push_back({any(20) - 2, any(20) - 2, any(9), any(9)});
        std::vector<PixelRect> pieces = {{100, 100, 1, 1}};  // appended after what is there
        AppendUncovered(area, holes, pieces);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces.front(), (PixelRect{100, 100, 1, 1}));
        // The area ends by 7 + 11 = 18, so this grid holds all of it and a margin where a stray
        // piece would show.
        for (int y = -2; y < 22; ++y) {
            for (int x = -2; x < 22; ++x) {
                const PixelRect pixel{x, y, 1, 1};
                bool inHole = false;
                for (const PixelRect& h : holes) inHole = inHole || Contains(h, pixel);
                int covering = 0;
                // Starts past the marker piece. It counts instead of stopping at the first hit, so
                // two overlapping pieces give 2 and fail.
                for (size_t i = 1; i < pieces.size(); ++i) covering += Contains(pieces[i], pixel);
                ASSERT_EQ(covering, Contains(area, pixel) && !inHole ? 1 : 0)
                    << "round " << round << " at " << x << "," << y;
            }
        }
    }
}

// Two frames' rectangles, overlapping each other and among themselves,
// become rectangles that cover their union once.
TEST(PixelRect, DisjointPiecesCoverEveryAreaOnce) {
    std::mt19937 random(5);
    const auto any = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int round = 0; round < 200; ++round) {
        std::vector<PixelRect> now, last;
        for (int i = any(4); i > 0; --i) now.push_back({any(12), any(12), any(9), any(9)});
        for (int i = any(4); i > 0; --i) last.push_back({any(12), any(12), any(9), any(9)});
        std::vector<PixelRect> out, scratch;
        // Both calls share out: the second must leave uncovered only what the first has not
        // already put there, or pixels common to now and last would count twice.
        AppendDisjoint(now, out, scratch);
        AppendDisjoint(last, out, scratch);
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 22; ++x) {
                const PixelRect pixel{x, y, 1, 1};
                bool inAny = false;
                for (const auto* list : {&now, &last})
                    for (const PixelRect& r : *list) inAny = inAny || Contains(r, pixel);
                int covering = 0;
                for (const PixelRect& r : out) covering += Contains(r, pixel);
                ASSERT_EQ(covering, inAny ? 1 : 0) << "round " << round << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace ravelmoor
