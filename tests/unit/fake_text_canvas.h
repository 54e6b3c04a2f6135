#pragma once

#include <string>
#include <vector>

#include "gfx/surface.h"
#include "gfx/text_canvas.h"

namespace ravelmoor::testing {

// A canvas with fixed metrics (every character `charWidth` wide, every text
// `lineHeight` high) that records what it was asked to do.
class FakeTextCanvas : public TextCanvas {
public:
    struct Output {
        int x;
        int y;
        std::string text;
        ColourRef colour;
    };

    explicit FakeTextCanvas(int charWidth = 8, int lineHeight = 16)
        : charWidth_(charWidth), lineHeight_(lineHeight) {}

    void Begin(Surface&) override {
        ++begins;
        open = true;
    }
    void End() override {
        ++ends;
        open = false;
    }
    void SetBrushClear(bool clear) override { brushClear = clear; }
    void SetFont(const FontSpec& f) override { font = f; }
    void SetFontColour(ColourRef c) override { colour = c; }
    int TextWidth(std::string_view text) override {
        return static_cast<int>(text.size()) * charWidth_;
    }
    int TextHeight(std::string_view) override {
        ++heightQueries;
        return lineHeight_;
    }
    void TextOutAt(int x, int y, std::string_view text) override {
        outputs.push_back({x, y, std::string(text), colour});
    }

    int begins = 0;
    int ends = 0;
    int heightQueries = 0;
    bool open = false;
    bool brushClear = false;
    FontSpec font;
    ColourRef colour = 0;
    std::vector<Output> outputs;

private:
    int charWidth_;
    int lineHeight_;
};

// A canvas that draws ink as a text engine does: each character but a
// blank is a box a little larger than its advance (so neighbours overlap,
// and it reaches above and left of the text's corner), whose pixels are
// blended over what is there by a pattern of coverage. Text drawn over a
// picture thus differs from text drawn over black, and the same glyph in
// another colour is not a multiple of the first. With `linesOverlap` a
// glyph also reaches into the line below.
class InkTextCanvas : public TextCanvas {
public:
    static constexpr int kAdvance = 7;
    static constexpr int kLineHeight = 12;

    explicit InkTextCanvas(bool linesOverlap = false)
        : glyphHeight_(linesOverlap ? kLineHeight + 3 : kLineHeight) {}

    void Begin(Surface& surface) override { surface_ = &surface; }
    void End() override { surface_ = nullptr; }
    void SetBrushClear(bool) override {}
    void SetFont(const FontSpec&) override {}
    void SetFontColour(ColourRef c) override { colour_ = c; }
    int TextWidth(std::string_view text) override {
        ++widthQueries;
        return static_cast<int>(text.size()) * kAdvance;
    }
    int TextHeight(std::string_view) override { return kLineHeight; }
    void TextOutAt(int x, int y, std::string_view text) override {
        ++draws;
        if (!surface_) return;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ' ') continue;
            const int left = x + static_cast<int>(i) * kAdvance - 1;
            DrawGlyph(left, y - 1, static_cast<unsigned char>(text[i]));
        }
        const int width = static_cast<int>(text.size()) * kAdvance + 2;
        surface_->NoteDrawn(x - 1, y - 1, width, glyphHeight_);
    }

    int draws = 0;
    int widthQueries = 0;

private:
    void DrawGlyph(int left, int top, unsigned char c) {
        for (int gy = 0; gy < glyphHeight_; ++gy) {
            const int y = top + gy;
            if (y < 0 || y >= surface_->Height()) continue;
            for (int gx = 0; gx < kAdvance + 2; ++gx) {
                const int x = left + gx;
                if (x < 0 || x >= surface_->Width()) continue;
                const int coverage = ((gx * 7 + gy * 13 + c) % 5) * 60;
                Pixel& p = surface_->Row(y)[x];
                p = Blend(p, coverage);
            }
        }
    }
    Pixel Blend(Pixel d, int coverage) const {
        const int ink[] = {BlueOf(colour_), GreenOf(colour_), RedOf(colour_)};
        Pixel out = kOpaque;
        for (int ch = 0; ch < 3; ++ch) {
            const int under = static_cast<int>((d >> (8 * ch)) & 0xFF);
            const int mixed = under + (ink[ch] - under) * coverage / 255;
            out |= static_cast<Pixel>(mixed) << (8 * ch);
        }
        return out;
    }

    int glyphHeight_;
    Surface* surface_ = nullptr;
    ColourRef colour_ = 0;
};

}  // namespace ravelmoor::testing
