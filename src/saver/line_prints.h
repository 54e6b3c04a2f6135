#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/colour.h"
#include "gfx/pixel_rect.h"
#include "gfx/surface.h"
#include "gfx/text_canvas.h"

namespace ravelmoor {

// Caption lines drawn by the canvas once and copied into frames after.
//
// A caption stands on black, and every frame of a fade writes its few lines
// again in a colour of the fade: fifteen colours on the way in, the same
// fifteen on the way out, the gold in between. A line drawn over black is a
// picture of its own (a print): wherever the frame under it is black,
// writing the print gives the very pixels drawing the line gives, so each
// line is drawn once per colour and written from then on.
//
// Prints are kept small. A line's gold, which most frames show, is kept
// whole. Every other colour is kept as one value per level of ink: the
// pixels of a line are split into levels that have one value in each colour
// drawn so far, so a colour's print is its value for each level, checked
// pixel for pixel against the canvas's drawing when it is taken. Such a
// print writes only the line's inked pixels, onto black. A colour the levels
// cannot number is kept whole too. So the show's second time round draws no
// text at all, for a few bytes a pixel of its captions.
class LinePrints {
public:
    // One row's run of inked pixels, relative to a print's area.
    struct InkRun {
        std::uint16_t row = 0;
        std::uint16_t column = 0;
        std::uint16_t length = 0;
    };

    // Where a print lands, relative to the top-left corner of its text, and
    // what it writes there: every pixel of the area from `pixels`, row by
    // row, or only the inked ones, each its level's value in `values`.
    struct Print {
        PixelRect area;
        const Pixel* pixels = nullptr;
        const std::vector<InkRun>* ink = nullptr;
        const std::vector<std::uint16_t>* inkLevels = nullptr;
        const Pixel* values = nullptr;

        // Whether it writes every pixel of its area; else what lies under it
        // must be black already.
        bool WritesWhole() const { return pixels != nullptr; }

        // Writes the print with its text's top-left corner at (x, y) and
        // notes the area as drawn. The area must lie on the surface.
        void WriteAt(Surface& surface, int x, int y) const;
    };

    explicit LinePrints(FontSpec font);
    ~LinePrints();
    LinePrints(const LinePrints&) = delete;
    LinePrints& operator=(const LinePrints&) = delete;

    // The print of a line of text in a colour, drawn with the canvas the
    // first time it is asked for (in the gold first, then in the colour).
    // None when the line cannot be printed in that colour: its text lights
    // no pixel over black, or reaches farther from the text than a print
    // holds, or the colour lights a pixel the gold does not. Such a line is
    // drawn by the canvas. A print stays valid until its line is next asked
    // for in a colour it has no print of yet, or until Forget.
    std::optional<Print> Get(TextCanvas& canvas, std::string_view text, ColourRef colour);

    // Forgets every print: the canvas, or its density, changed.
    void Forget();

    // How many lines it holds prints of.
    std::size_t LineCount() const { return lines_.size(); }

    // The bytes the prints hold, for the tests and benchmarks.
    std::size_t Bytes() const;

private:
    // Everything kept of one line of text.
    struct Line {
        bool printable = false;
        PixelRect area;  // relative to the text's top-left corner
        // A level a pixel of the area; a level has one value in each colour
        // of `values`, the pixels of a level tell no colour apart.
        std::vector<std::uint16_t> levels;
        std::size_t levelCount = 0;
        std::map<ColourRef, std::vector<Pixel>> values;
        // Which levels some colour inks; the pixels of those, by runs, and
        // their levels.
        std::vector<std::uint8_t> inked;
        std::vector<InkRun> ink;
        std::vector<std::uint16_t> inkLevels;
        // Whole prints: the gold, and colours the levels cannot number.
        std::map<ColourRef, std::vector<Pixel>> whole;
        std::set<ColourRef> unprintable;
    };

    Line& Find(TextCanvas& canvas, std::string_view text);
    static bool Learn(Line& line, ColourRef colour, const std::vector<Pixel>& pixels);
    static void FindInk(Line& line);

    FontSpec font_;
    std::vector<Pixel> scratch_;  // the memory lines are drawn in
    std::map<std::string, std::unique_ptr<Line>, std::less<>> lines_;
};

}  // namespace ravelmoor
