#include "platform/win32/text_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/dib_surface.h"
#include "print_check.h"

namespace ravelmoor {
namespace {

using win32::DibSurface;
using win32::GdiTextCanvas;

const FontSpec kCaptionFont{"Times New Roman", 12, true};
constexpr Pixel kGoldPixel = MakePixel(255, 170, 0);

bool InsideAny(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects) {
        if (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height) return true;
    }
    return false;
}

struct Census {
    int gold = 0;            // pixels of exactly the text colour
    int changed = 0;         // pixels no longer the fill colour
    int changedOutside = 0;  // of those, outside every area noted as drawn
    int withoutFourthByte = 0;
};

Census Count(const Surface& s, Pixel fill) {
    Census c;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            const Pixel p = s.At(x, y);
            if ((p & kOpaque) != kOpaque) ++c.withoutFourthByte;
            if (p == kGoldPixel) ++c.gold;
            if (p != fill) {
                ++c.changed;
                if (!InsideAny(s.Drawn(), x, y)) ++c.changedOutside;
            }
        }
    }
    return c;
}

void Fill(Surface& s, Pixel p) {
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) s.Row(y)[x] = p;
    }
}

TEST(GdiTextCanvas, TwelvePointsAreSixteenPixelsAt96DpiAnd24At144) {
    EXPECT_EQ(win32::FontHeightAtDpi(12, 96), -16);
    EXPECT_EQ(win32::FontHeightAtDpi(9, 96), -12);
    EXPECT_EQ(win32::FontHeightAtDpi(12, 144), -24);
    EXPECT_EQ(win32::FontHeightAtDpi(12, 120), -20);
}

// The caption at a monitor's DPI: one and a half times as tall at 144 as
// at 96, and as wide, so it wraps by the same rule into a box of its size.
TEST(GdiTextCanvas, TheCaptionGrowsWithTheDpi) {
    GdiTextCanvas canvas;
    canvas.SetFont(kCaptionFont);
    const int height96 = canvas.TextHeight("Ravelmoor");
    const int width96 = canvas.TextWidth("Ravelmoor");
    canvas.SetDpi(144);
    EXPECT_EQ(canvas.Dpi(), 144);
    canvas.SetFont(kCaptionFont);
    EXPECT_NEAR(canvas.TextHeight("Ravelmoor"), height96 * 3 / 2, 2);
    EXPECT_NEAR(canvas.TextWidth("Ravelmoor"), width96 * 3 / 2, width96 / 10);
    canvas.SetDpi(96);
    canvas.SetFont(kCaptionFont);
    EXPECT_EQ(canvas.TextHeight("Ravelmoor"), height96);
}

TEST(GdiTextCanvas, MeasuresWithTheCaptionFontOutsideAFrame) {
    GdiTextCanvas canvas;
    canvas.SetFont(kCaptionFont);
    const int height = canvas.TextHeight("Ag");
    // The em is 16 pixels; the line adds the font's ascent and descent room.
    EXPECT_GE(height, 16);
    EXPECT_LE(height, 24);
    EXPECT_EQ(canvas.TextWidth(""), 0);
    const int a = canvas.TextWidth("a");
    EXPECT_GT(a, 0);
    EXPECT_GT(canvas.TextWidth("aa"), a);
    EXPECT_EQ(canvas.TextWidth("Castle Dracula"),
              canvas.TextWidth("Castle ") + canvas.TextWidth("Dracula"));
    std::printf("caption face: %s, line height %d\n", canvas.FaceName().c_str(), height);
}

TEST(GdiTextCanvas, BoldIsWiderThanRegular) {
    GdiTextCanvas canvas;
    canvas.SetFont(FontSpec{"Times New Roman", 12, false});
    const int regular = canvas.TextWidth("The Castle of Dracula now stood out");
    canvas.SetFont(kCaptionFont);
    EXPECT_GT(canvas.TextWidth("The Castle of Dracula now stood out"), regular);
}

// Draws gold text the way the caption does, and checks what it changed.
Census DrawGoldText(Surface& surface, GdiTextCanvas& canvas, Pixel fill, bool clearBrush) {
    Fill(surface, fill);
    surface.ForgetDrawn();
    canvas.Begin(surface);
    canvas.SetBrushClear(clearBrush);
    canvas.SetFont(kCaptionFont);
    canvas.SetFontColour(kGold);
    canvas.TextOutAt(10, 5, "\"The Castle of Dracula\"");
    canvas.TextOutAt(10, 5 + canvas.TextHeight("Ag"), "every stone of its battlements");
    canvas.End();
    return Count(surface, fill);
}

TEST(GdiTextCanvas, WritesGoldTextIntoACoreSurfaceOnlyWhereItSaysItDrew) {
    Surface surface(320, 60);
    GdiTextCanvas canvas;
    const Census c = DrawGoldText(surface, canvas, kBlackPixel, true);
    EXPECT_EQ(surface.Drawn().size(), 2u);
    EXPECT_GT(c.gold, 100) << "the strokes of bold 12-point text are solid gold";
    EXPECT_EQ(c.changedOutside, 0);
    EXPECT_EQ(c.withoutFourthByte, 0);
    // The text starts where it was asked to: nothing left of x = 10 - overhang.
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < 7; ++x) EXPECT_EQ(surface.At(x, y), kBlackPixel);
    }
}

TEST(GdiTextCanvas, WritesStraightIntoItsTargetDibSection) {
    DibSurface dib;
    ASSERT_TRUE(dib.Resize(320, 60));
    GdiTextCanvas canvas;
    canvas.SetTarget(&dib);
    const Census c = DrawGoldText(dib.View(), canvas, kBlackPixel, true);
    EXPECT_GT(c.gold, 100);
    EXPECT_EQ(c.changedOutside, 0);
    EXPECT_EQ(c.withoutFourthByte, 0);

    // The same text on a core surface comes out pixel for pixel the same.
    Surface plain(320, 60);
    GdiTextCanvas other;
    DrawGoldText(plain, other, kBlackPixel, true);
    int differing = 0;
    for (int y = 0; y < plain.Height(); ++y) {
        for (int x = 0; x < plain.Width(); ++x) differing += plain.At(x, y) != dib.View().At(x, y);
    }
    EXPECT_EQ(differing, 0);
}

TEST(GdiTextCanvas, ClearBrushKeepsWhatIsBehindTheText) {
    const Pixel blue = MakePixel(0, 0, 200);
    Surface clear(320, 60);
    GdiTextCanvas canvas;
    const Census c = DrawGoldText(clear, canvas, blue, true);
    // Most of a text line's cell is background: with a clear brush it stays blue.
    int blueInside = 0;
    int inside = 0;
    for (int y = 0; y < clear.Height(); ++y) {
        for (int x = 0; x < clear.Width(); ++x) {
            if (!InsideAny(clear.Drawn(), x, y)) continue;
            ++inside;
            blueInside += clear.At(x, y) == blue;
        }
    }
    EXPECT_GT(blueInside, inside / 2);
    EXPECT_GT(c.gold, 100);

    // An opaque brush paints the whole cell behind the text.
    Surface opaque(320, 60);
    DrawGoldText(opaque, canvas, blue, false);
    canvas.SetFont(kCaptionFont);
    const int width = canvas.TextWidth("\"The Castle of Dracula\"");
    const int height = canvas.TextHeight("Ag");
    int blueInCell = 0;
    for (int y = 5; y < 5 + height; ++y) {
        for (int x = 10; x < 10 + width; ++x) blueInCell += opaque.At(x, y) == blue;
    }
    EXPECT_EQ(blueInCell, 0);
}

TEST(GdiTextCanvas, NothingIsDrawnOutsideAFrameOrForEmptyText) {
    Surface surface(100, 40);
    GdiTextCanvas canvas;
    canvas.SetFont(kCaptionFont);
    canvas.SetFontColour(kGold);
    canvas.TextOutAt(0, 0, "outside a frame");
    canvas.Begin(surface);
    canvas.TextOutAt(0, 0, "");
    canvas.End();
    EXPECT_TRUE(surface.Drawn().empty());
    EXPECT_EQ(Count(surface, kBlackPixel).changed, 0);
}

TEST(GdiTextCanvas, TextRunningOffTheSurfaceIsClipped) {
    Surface surface(60, 30);
    GdiTextCanvas canvas;
    const Census c = DrawGoldText(surface, canvas, kBlackPixel, true);
    EXPECT_GT(c.gold, 10);
    EXPECT_EQ(c.changedOutside, 0);
    for (const PixelRect& r : surface.Drawn()) {
        EXPECT_LE(r.left + r.width, 60);
        EXPECT_LE(r.top + r.height, 30);
    }
}

// The caption's lines are drawn for their prints on surfaces of their own,
// one after another, and the canvas keeps one copy for them all: a surface
// smaller than the last, with text running off its edge, comes out as a
// fresh canvas draws it.
TEST(GdiTextCanvas, SurfacesOfEverySizeInTurnComeOutAsOnAFreshCanvas) {
    struct Size {
        int width;
        int height;
    };
    const std::vector<Size> sizes = {{320, 60}, {60, 30},  {200, 20},
                                     {320, 60}, {400, 80}, {90, 60}};
    GdiTextCanvas reused;
    for (const Size& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        Surface surface(size.width, size.height);
        const Census c = DrawGoldText(surface, reused, kBlackPixel, true);
        EXPECT_GT(c.gold, 10);
        EXPECT_EQ(c.changedOutside, 0);
        EXPECT_EQ(c.withoutFourthByte, 0);

        Surface fresh(size.width, size.height);
        GdiTextCanvas freshCanvas;
        DrawGoldText(fresh, freshCanvas, kBlackPixel, true);
        EXPECT_EQ(surface.Drawn(), fresh.Drawn());
        int differing = 0;
        for (int y = 0; y < fresh.Height(); ++y) {
            for (int x = 0; x < fresh.Width(); ++x) differing += fresh.At(x, y) != surface.At(x, y);
        }
        EXPECT_EQ(differing, 0);
    }
}

LOGFONTW FontIn(HDC dc) {
    LOGFONTW font{};
    const HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
    EXPECT_EQ(GetObjectType(current), static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(GetObjectW(current, sizeof font, &font), static_cast<int>(sizeof font));
    return font;
}

// The target's device context keeps the canvas's font from one frame to
// the next, follows a new one, and has a font of its own again once the
// canvas is gone.
TEST(GdiTextCanvas, TheTargetKeepsTheCanvasFontUntilTheCanvasGoes) {
    DibSurface dib;
    ASSERT_TRUE(dib.Resize(320, 60));
    const LOGFONTW own = FontIn(dib.Dc());
    {
        GdiTextCanvas canvas;
        canvas.SetTarget(&dib);
        DrawGoldText(dib.View(), canvas, kBlackPixel, true);
        LOGFONTW kept = FontIn(dib.Dc());
        EXPECT_EQ(kept.lfHeight, win32::FontHeightAtDpi(12, 96));
        EXPECT_EQ(kept.lfWeight, FW_BOLD);

        canvas.SetFont(FontSpec{"Times New Roman", 9, false});
        kept = FontIn(dib.Dc());
        EXPECT_EQ(kept.lfHeight, win32::FontHeightAtDpi(9, 96));
        EXPECT_EQ(kept.lfWeight, FW_NORMAL);

        // The same frame drawn again is the same, pixel for pixel.
        const std::vector<Pixel> first(dib.View().Row(0), dib.View().Row(0) + 320 * 60);
        DrawGoldText(dib.View(), canvas, kBlackPixel, true);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), dib.View().Row(0)));
    }
    const LOGFONTW after = FontIn(dib.Dc());
    EXPECT_EQ(after.lfHeight, own.lfHeight);
    EXPECT_EQ(after.lfWeight, own.lfWeight);
    EXPECT_EQ(std::wstring(after.lfFaceName), std::wstring(own.lfFaceName));
    EXPECT_TRUE(TextOutW(dib.Dc(), 0, 0, L"still draws", 11));
}

// The window's bitmap is made anew when the window changes size: the next
// frame's text has the caption's font, colour and clear brush all the same.
TEST(GdiTextCanvas, TheTargetMadeAnewGetsTheTextLookAgain) {
    const Pixel blue = MakePixel(0, 0, 200);
    DibSurface dib;
    ASSERT_TRUE(dib.Resize(320, 60));
    GdiTextCanvas canvas;
    canvas.SetTarget(&dib);
    const Census before = DrawGoldText(dib.View(), canvas, blue, true);
    ASSERT_TRUE(dib.Resize(400, 80));
    const Census after = DrawGoldText(dib.View(), canvas, blue, true);
    EXPECT_EQ(after.gold, before.gold);
    EXPECT_EQ(after.changed, before.changed) << "no box behind the text";
    EXPECT_EQ(after.changedOutside, 0);
    EXPECT_EQ(FontIn(dib.Dc()).lfHeight, win32::FontHeightAtDpi(12, 96));
}

// The caption's lines printed from GDI's drawing have GDI's very pixels, in
// every colour of the fade, and are drawn once per colour.
TEST(GdiTextCanvas, PrintedLinesHaveTheDrawnPixels) {
    GdiTextCanvas gdi;
    testing::CountingCanvas canvas(gdi);
    LinePrints prints(CaptionFont());
    const std::vector<std::string> lines = {
        "\"The Castle of Dracula now stood out against the red sky, and every ",
        "stone of its broken battlements was articulated against the light...\""};
    testing::ExpectPrintsAreTheDrawings(canvas, prints, lines);
    const int colours = static_cast<int>(testing::CaptionFadeColours().size());
    const int checkDraws = colours * static_cast<int>(lines.size()) * 3;
    EXPECT_EQ(canvas.draws - checkDraws, colours * static_cast<int>(lines.size()));
}

}  // namespace
}  // namespace ravelmoor
