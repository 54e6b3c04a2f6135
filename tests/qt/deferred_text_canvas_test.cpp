// The Wayland show's caption canvas, which starts the text engine only when
// a frame first needs text, and then draws what a canvas set up the same
// way from the start draws.
#include "platform/wayland/deferred_text_canvas.h"

#include <gtest/gtest.h>

#include <string_view>

#include "gfx/colour.h"
#include "gfx/draw.h"
#include "gfx/surface.h"
#include "platform/qt/text_canvas.h"
#include "saver/caption_canvas.h"
#include "saver/picture_set.h"

namespace ravelmoor::wayland {
namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 90;

TEST(DeferredTextCanvas, StartsTheEngineAtTheFirstMeasureOrWriteOnly) {
    // What first needs text.
    for (const char* first : {"width", "height", "write"}) {
        int starts = 0;
        DeferredTextCanvas canvas([&] { ++starts; });
        Surface surface = Surface::ForScreen(kWidth, kHeight);
        canvas.SetDotsPerInch(192);
        // A frame without text sets the canvas up and ends it.
        { const CaptionCanvas frame(canvas, surface, CaptionFont(), MakeColourRef(255, 170, 0)); }
        EXPECT_EQ(starts, 0) << first;
        EXPECT_FALSE(canvas.Started()) << first;
        const CaptionCanvas frame(canvas, surface, CaptionFont(), MakeColourRef(255, 170, 0));
        const std::string_view what(first);
        if (what == "width") {
            EXPECT_GT(canvas.TextWidth("Ag"), 0);
        } else if (what == "height") {
            EXPECT_GT(canvas.TextHeight("Ag"), 0);
        } else {
            canvas.TextOutAt(4, 4, "Ag");
        }
        EXPECT_EQ(starts, 1) << first;
        canvas.TextOutAt(4, 40, "again");
        EXPECT_GT(canvas.TextWidth("again"), 0);
        EXPECT_EQ(starts, 1) << first;
        EXPECT_TRUE(canvas.Started()) << first;
    }
}

// Set up before the engine starts (density, brush, font, colour, the
// surface begun), it measures and draws pixel for pixel as the painter
// canvas set up the same way from the start.
TEST(DeferredTextCanvas, DrawsWhatThePainterCanvasDraws) {
    struct Case {
        double dotsPerInch;
        FontSpec font;
        ColourRef colour;
    };
    const Case cases[] = {
        {96, CaptionFont(), MakeColourRef(255, 170, 0)},
        {192, CaptionFont(), MakeColourRef(90, 60, 0)},
        {96, FontSpec{"DejaVu Sans", 11, false}, MakeColourRef(255, 255, 255)},
    };
    for (const Case& c : cases) {
        DeferredTextCanvas deferred([] {});
        qt::PainterTextCanvas painter;
        Surface a = Surface::ForScreen(kWidth, kHeight);
        Surface b = Surface::ForScreen(kWidth, kHeight);
        ClearDrawn(a, kBlackPixel);
        ClearDrawn(b, kBlackPixel);
        deferred.SetDotsPerInch(c.dotsPerInch);
        painter.SetDotsPerInch(c.dotsPerInch);
        {
            const CaptionCanvas first(deferred, a, c.font, c.colour);
            const CaptionCanvas second(painter, b, c.font, c.colour);
            EXPECT_FALSE(deferred.Started());
            EXPECT_EQ(deferred.TextHeight("Ag"), painter.TextHeight("Ag"));
            EXPECT_EQ(deferred.TextWidth("the Carpathians"), painter.TextWidth("the Carpathians"));
            deferred.TextOutAt(3, 5, "'Welcome to my house. Come freely.'");
            painter.TextOutAt(3, 5, "'Welcome to my house. Come freely.'");
        }
        int inked = 0;
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                inked += RgbOf(a.At(x, y)) != 0;
                differing += RgbOf(a.At(x, y)) != RgbOf(b.At(x, y));
            }
        }
        EXPECT_GT(inked, 100) << c.dotsPerInch;
        EXPECT_EQ(differing, 0) << c.dotsPerInch;
    }
}

}  // namespace
}  // namespace ravelmoor::wayland
