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
// picture of its own (a print): wherever the frame under it is black, copying
// the print gives the very pixels drawing the line gives, so each line is
// drawn once per colour and copied from then on.
//
// Prints are kept small. The first print of a line is taken in the gold,
// whose distinct pixel values tell its levels of ink apart; a print in
// another colour is then kept as one value per level of ink, checked pixel
// for pixel against the canvas's drawing when it is taken. A colour whose
// drawing the levels do not explain keeps its whole print instead. So every
// print of every caption costs a byte or two a pixel once, and the show's
// second time round draws no text at all.
class LinePrints {
public:
    // Where a print lands, relative to the top-left corner of its text, and
    // its pixels, row by row.
    struct Print {
        PixelRect area;
        const Pixel* pixels = nullptr;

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
    // drawn by the canvas. A print stays valid until KeepCopiesOf or Forget.
    std::optional<Print> Get(TextCanvas& canvas, std::string_view text, ColourRef colour);

    // Lets go of the copies made for the lines not among `keep` (they are
    // made again from their levels of ink when asked for): the lines of the
    // caption on the screen stay ready for its fade out. Lines far beyond
    // what a show has are let go of altogether.
    void KeepCopiesOf(const std::vector<std::string>& keep);

    // Forgets every print: the canvas, or its density, changed.
    void Forget();

    // The bytes the kept prints hold, for the benchmarks.
    std::size_t Bytes() const;

private:
    // Everything kept of one line of text.
    struct Line {
        bool printable = false;
        PixelRect area;  // relative to the text's top-left corner
        // One level of ink a pixel of the area (empty when the gold has more
        // distinct pixels than levels can number: every colour is kept whole).
        std::vector<std::uint16_t> levels;
        std::size_t levelCount = 0;
        // A colour's pixel for each level, where the levels explain its print.
        std::map<ColourRef, std::vector<Pixel>> values;
        // Whole prints: made from the values when asked for, or kept for good
        // where the values do not explain the colour.
        std::map<ColourRef, std::vector<Pixel>> copies;
        std::set<ColourRef> unprintable;
    };
    Line& Find(TextCanvas& canvas, std::string_view text);
    static void Learn(Line& line, ColourRef colour, const std::vector<Pixel>& pixels);

    FontSpec font_;
    std::map<std::string, std::unique_ptr<Line>, std::less<>> lines_;
};

}  // namespace ravelmoor
