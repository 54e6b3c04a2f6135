#pragma once

#include "gfx/surface.h"
#include "gfx/text_canvas.h"

namespace ravelmoor {

// A canvas begun on a surface and set up as the caption is written: text
// without a background box, in the font and colour given. It is ended when
// this goes, also when drawing fails.
class CaptionCanvas {
public:
    CaptionCanvas(TextCanvas& canvas, Surface& surface, const FontSpec& font, ColourRef colour)
        : canvas_(canvas) {
        canvas_.Begin(surface);
        canvas_.SetBrushClear(true);
        canvas_.SetFont(font);
        canvas_.SetFontColour(colour);
    }
    ~CaptionCanvas() { canvas_.End(); }
    CaptionCanvas(const CaptionCanvas&) = delete;
    CaptionCanvas& operator=(const CaptionCanvas&) = delete;

private:
    TextCanvas& canvas_;
};

}  // namespace ravelmoor
