/*
 * Compares the prints LinePrints hands out with what a canvas draws directly, pixel by pixel. The
 * main check draws a line on one black surface, fetches its print through the same canvas, writes
 * that onto a second surface and compares the two. With a CountingCanvas in between, a test can
 * also tell how often lines were drawn: the check itself draws three times per line and colour,
 * and the rest comes from LinePrints.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "saver/line_prints.h"
#include "saver/picture_set.h"

namespace ravelmoor::testing {

// Passes everything to a real canvas and counts the lines it draws.
class CountingCanvas : public TextCanvas {
public:
    explicit CountingCanvas(TextCanvas& inner) : inner_(inner) {}
    void Begin(Surface& surface) override { inner_.Begin(surface); }
    void End() override { inner_.End(); }
    void SetBrushClear(bool clear) override { inner_.SetBrushClear(clear); }
    void SetFont(const FontSpec& font) override { inner_.SetFont(font); }
    void SetFontColour(ColourRef colour) override { inner_.SetFontColour(colour); }
    int TextWidth(std::string_view text) override { return inner_.TextWidth(text); }
    int TextHeight(std::string_view text) override { return inner_.TextHeight(text); }
    void TextOutAt(int x, int y, std::string_view text) override {
        // Counts the call whatever the text, an empty one too.
        ++draws;
        inner_.TextOutAt(x, y, text);
    }
    // Never reset here, so tests compare the values before and after a step.
    int draws = 0;

private:
    // Not owned: the wrapped canvas must outlive this one.
    TextCanvas& inner_;
};

// The colours a caption shows: the fifteen steps of its fade and the gold.
inline std::vector<ColourRef> CaptionFadeColours() {
    std::vector<ColourRef> colours;
    // 15 * 17 is 255, so the last step lands on it exactly and the list has fifteen entries.
    for (int a = 17; a <= 255; a += 17) colours.push_back(CaptionColour(a));
    return colours;
}

// Walks the bounds of a, so b must be at least as large.
inline int DifferingPixels(const Surface& a, const Surface& b) {
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) differing += a.At(x, y) != b.At(x, y);
    }
    return differing;
}

inline int LitPixels(const Surface& s) {
    int lit = 0;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) lit += s.At(x, y) != kBlackPixel;
    }
    return lit;
}

// Each line in each colour, at a few places: the canvas's drawing over
// black and the print written there have the very same pixels, all four
// bytes of each.
inline void ExpectPrintsAreTheDrawings(TextCanvas& canvas, LinePrints& prints,
                                       const std::vector<std::string>& lines) {
    for (const ColourRef colour : CaptionFadeColours()) {
        for (const std::string& line : lines) {
            // One print has to serve every position, so each is tried at three.
            for (const auto& [x, y] : {std::pair{10, 30}, {333, 101}, {7, 150}}) {
                Surface drawn(1000, 200);
                canvas.Begin(drawn);
                canvas.SetBrushClear(true);
                canvas.SetFont(CaptionFont());
                canvas.SetFontColour(colour);
                canvas.TextOutAt(x, y, line);
                canvas.End();
                // Get may draw on this same canvas, so the drawing above has to be ended first.
                const auto print = prints.Get(canvas, line, colour);
                ASSERT_TRUE(print) << line;
                // The print's area is relative to the text position. Keeping it inside the surface
                // means no part of the print escapes the comparison.
                ASSERT_TRUE(Contains({0, 0, 1000, 200}, {x + print->area.left, y + print->area.top,
                                                         print->area.width, print->area.height}));
                Surface printed(1000, 200);
                print->WriteAt(printed, x, y);
                EXPECT_EQ(DifferingPixels(printed, drawn), 0)
                    << line << " in " << colour << " at " << x << "," << y;
                // Two black surfaces would compare equal, so the drawing must have lit something.
                EXPECT_GT(LitPixels(drawn), 100) << "no text drawn at all";
            }
        }
    }
}

// What the lines' prints would hold kept whole in every colour.
inline std::size_t WholePrintBytes(TextCanvas& canvas, LinePrints& prints,
                                   const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines) {
        // The gold print's size stands for every colour: 300 by 20 pixels at 4 bytes in 15 colours
        // would make 360,000 bytes.
        const auto print = prints.Get(canvas, line, kGold);
        if (!print) continue;
        bytes += static_cast<std::size_t>(print->area.width) *
                 static_cast<std::size_t>(print->area.height) * sizeof(Pixel) *
                 CaptionFadeColours().size();
    }
    return bytes;
}

}  // namespace ravelmoor::testing
