#pragma once

#include <string>
#include <vector>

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

}  // namespace ravelmoor::testing
