#pragma once

#include <string>
#include <string_view>

#include "gfx/colour.h"
#include "gfx/surface.h"

namespace ravelmoor {

struct FontSpec {
    std::string name;
    int pointSize = 0;
    bool bold = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A 2D text canvas that draws into a surface's own memory, the one thing
// the show needs from a platform's text engine. A frame begins the canvas on
// its surface, sets it up, measures and writes, and ends it again; the
// platform may hold a device context or painter only in between.
class TextCanvas {
public:
    virtual ~TextCanvas() = default;

    virtual void Begin(Surface& surface) = 0;
    virtual void End() = 0;

    // A clear brush writes text without a background box.
    virtual void SetBrushClear(bool clear) = 0;
    virtual void SetFont(const FontSpec& font) = 0;
    virtual void SetFontColour(ColourRef colour) = 0;

    virtual int TextWidth(std::string_view text) = 0;
    virtual int TextHeight(std::string_view text) = 0;
    // Writes text with its top-left corner at (x, y).
    virtual void TextOutAt(int x, int y, std::string_view text) = 0;
};

}  // namespace ravelmoor
