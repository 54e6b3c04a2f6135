#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "gfx/surface.h"

namespace ravelmoor::win32 {

// A 32-bit top-down DIB section selected into a memory device context, and
// the core's surface viewing its pixels: the show draws straight into the
// memory that GDI presents and writes text into, with no copy in between.
class DibSurface {
public:
    DibSurface() = default;
    ~DibSurface();
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    // Makes the bitmap anew at the size (at least 1 by 1), filled with
    // black. False when GDI refuses; the surface is empty then.
    bool Resize(int width, int height);

    Surface& View() { return view_; }
    HDC Dc() const { return dc_; }
    bool Holds(const Surface& surface) const {
        return bits_ != nullptr && surface.Pixels() == bits_;
    }
    int Width() const { return view_.Width(); }
    int Height() const { return view_.Height(); }

    // Selects the font into the device context until another is kept or
    // the bitmap is made anew; nullptr puts the context's own font back.
    // Selecting a font costs more than drawing a caption's line (a display
    // driver may look up its rendering settings each time), and the
    // caption keeps one font for its frames.
    void KeepFont(HFONT font);
    HFONT KeptFont() const { return keptFont_; }

    // Sets how text is written in the device context: with or without a
    // black box behind it, in the colour. Only what differs from the last
    // call is set, each setting being a call into the system; the look is
    // set afresh when the bitmap is made anew.
    void SetTextLook(bool clearBrush, COLORREF colour);

private:
    void Release();

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    HFONT keptFont_ = nullptr;
    HGDIOBJ fontBefore_ = nullptr;
    bool lookSet_ = false;
    bool clearBrush_ = false;
    COLORREF textColour_ = 0;
    Pixel* bits_ = nullptr;
    Surface view_;
};

}  // namespace ravelmoor::win32
