#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>

#include "gfx/text_canvas.h"
#include "platform/win32/dib_surface.h"

namespace ravelmoor::win32 {

// The text canvas on GDI. On the window's own DIB section it writes with
// TextOutW straight into the surface's memory; any other surface is copied
// into a DIB section of the canvas's own for the frame and back when it
// ends. The font is selected into either once and stays between frames.
// Point sizes are taken at the DPI of the monitor the show is on (96
// unless told), so a 12-point caption is 16 pixels high at 96 DPI and 24
// at 144.
class GdiTextCanvas : public TextCanvas {
public:
    GdiTextCanvas();
    ~GdiTextCanvas() override;
    GdiTextCanvas(const GdiTextCanvas&) = delete;
    GdiTextCanvas& operator=(const GdiTextCanvas&) = delete;

    // The DIB section that frames are normally drawn on. The canvas's font
    // stays selected in it between frames; the target must outlive the
    // canvas or be set to another first.
    void SetTarget(DibSurface* target);

    // The pixels per inch that point sizes are taken at; the font of the
    // next SetFont follows it.
    void SetDpi(int dpi);
    int Dpi() const { return dpi_; }

    void Begin(Surface& surface) override;
    void End() override;
    void SetBrushClear(bool clear) override;
    void SetFont(const FontSpec& font) override;
    void SetFontColour(ColourRef colour) override;
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void TextOutAt(int x, int y, std::string_view text) override;

    // The face GDI chose for the current font, for the curious and the tests.
    std::string FaceName();

private:
    HDC CurrentDc() const { return drawDc_ ? drawDc_ : measureDc_; }
    SIZE Extent(std::string_view text);
    SIZE ExtentOf(std::wstring_view text);
    void ApplyState();

    DibSurface* target_ = nullptr;
    HDC measureDc_ = nullptr;
    HGDIOBJ measurePrevious_ = nullptr;

    // While a frame is begun.
    Surface* surface_ = nullptr;
    DibSurface* drawOn_ = nullptr;  // the target or the copy
    HDC drawDc_ = nullptr;
    std::unique_ptr<DibSurface> copy_;

    std::optional<FontSpec> currentFont_;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    bool brushClear_ = true;
    ColourRef colour_ = 0;
};

// The font height for CreateFont: negative, so it is the em height in
// pixels, of a point size at `dpi` dots per inch.
int FontHeightAtDpi(int pointSize, int dpi);

}  // namespace ravelmoor::win32
