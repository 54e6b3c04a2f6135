#include "platform/win32/text_canvas.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "platform/win32/wide_text.h"

namespace ravelmoor::win32 {
namespace {

// A copy no larger than this stays for the next frame on a surface that is
// not the target: the caption's lines, drawn one after another for their
// prints, each reuse the last one's bitmap and font.
constexpr std::size_t kMostKeptCopyPixels = std::size_t{1} << 19;

int Length(std::wstring_view text) {
    return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

}  // namespace

int FontHeightAtDpi(int pointSize, int dpi) { return -MulDiv(pointSize, dpi, 72); }

GdiTextCanvas::GdiTextCanvas() : measureDc_(CreateCompatibleDC(nullptr)) {}

GdiTextCanvas::~GdiTextCanvas() {
    End();
    SetTarget(nullptr);
    copy_.reset();
    if (measureDc_) {
        if (measurePrevious_) SelectObject(measureDc_, measurePrevious_);
        DeleteDC(measureDc_);
    }
    if (font_) DeleteObject(font_);
}

void GdiTextCanvas::SetTarget(DibSurface* target) {
    if (target == target_) return;
    End();
    if (target_ && font_ && target_->KeptFont() == font_) target_->KeepFont(nullptr);
    target_ = target;
}

void GdiTextCanvas::ApplyState() {
    if (drawOn_) drawOn_->SetTextLook(brushClear_, static_cast<COLORREF>(colour_));
}

void GdiTextCanvas::Begin(Surface& surface) {
    End();
    if (surface.IsEmpty()) return;
    if (target_ && target_->Holds(surface)) {
        drawOn_ = target_;
    } else {
        // Not the window's bitmap: draw on a copy, at least as large, in
        // its top-left corner. What the text puts beyond the surface is
        // not copied back, as if it had been clipped: each pixel of text
        // depends only on what was under it.
        if (!copy_) copy_ = std::make_unique<DibSurface>();
        if (copy_->Width() < surface.Width() || copy_->Height() < surface.Height()) {
            if (!copy_->Resize(std::max(copy_->Width(), surface.Width()),
                               std::max(copy_->Height(), surface.Height()))) {
                copy_.reset();
                return;
            }
        }
        for (int y = 0; y < surface.Height(); ++y) {
            std::memcpy(copy_->View().Row(y), surface.Row(y),
                        static_cast<std::size_t>(surface.Width()) * sizeof(Pixel));
        }
        drawOn_ = copy_.get();
    }
    surface_ = &surface;
    drawDc_ = drawOn_->Dc();
    // The font stays selected from frame to frame.
    if (font_) drawOn_->KeepFont(font_);
    ApplyState();
}

void GdiTextCanvas::End() {
    if (!drawDc_) {
        surface_ = nullptr;
        return;
    }
    // GDI may batch its drawing; the pixels must be final before anyone
    // reads or presents the memory.
    GdiFlush();
    if (drawOn_ == copy_.get() && surface_) {
        for (int y = 0; y < surface_->Height(); ++y) {
            std::memcpy(surface_->Row(y), copy_->View().Row(y),
                        static_cast<std::size_t>(surface_->Width()) * sizeof(Pixel));
        }
    }
    if (copy_ && static_cast<std::size_t>(copy_->Width()) * copy_->Height() > kMostKeptCopyPixels) {
        copy_.reset();
    }
    drawOn_ = nullptr;
    drawDc_ = nullptr;
    surface_ = nullptr;
}

void GdiTextCanvas::SetDpi(int dpi) {
    if (dpi <= 0 || dpi == dpi_) return;
    dpi_ = dpi;
    currentFont_.reset();  // the next SetFont makes the font afresh
}

void GdiTextCanvas::SetBrushClear(bool clear) {
    brushClear_ = clear;
    ApplyState();
}

void GdiTextCanvas::SetFont(const FontSpec& font) {
    // Fonts are costly to make; the caption asks for the same one every frame.
    if (currentFont_ == font && font_) return;
    const HFONT made =
        CreateFontW(FontHeightAtDpi(font.pointSize, dpi_), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
                    FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN, WideFromUtf8(font.name).c_str());
    if (!made) return;
    currentFont_ = font;
    // Select the new font everywhere before the old one is deleted: GDI
    // does not delete a font that is still selected.
    const HGDIOBJ previousMeasure = SelectObject(measureDc_, made);
    if (!measurePrevious_) measurePrevious_ = previousMeasure;
    if (drawOn_) drawOn_->KeepFont(made);
    for (DibSurface* holder : {target_, copy_.get()}) {
        if (holder && font_ && holder->KeptFont() == font_) holder->KeepFont(made);
    }
    if (font_) DeleteObject(font_);
    font_ = made;
}

void GdiTextCanvas::SetFontColour(ColourRef colour) {
    colour_ = colour;
    ApplyState();
}

SIZE GdiTextCanvas::Extent(std::string_view text) { return ExtentOf(WideFromUtf8(text)); }

SIZE GdiTextCanvas::ExtentOf(std::wstring_view text) {
    SIZE size{0, 0};
    const HDC dc = CurrentDc();
    if (!dc) return size;
    // An empty text still has the font's height.
    if (!GetTextExtentPoint32W(dc, text.empty() ? L"" : text.data(), Length(text), &size)) {
        size = SIZE{0, 0};
    }
    return size;
}

int GdiTextCanvas::TextWidth(std::string_view text) { return Extent(text).cx; }

int GdiTextCanvas::TextHeight(std::string_view text) { return Extent(text).cy; }

void GdiTextCanvas::TextOutAt(int x, int y, std::string_view text) {
    if (!drawDc_ || !surface_ || text.empty()) return;
    const std::wstring wide = WideFromUtf8(text);
    TextOutW(drawDc_, x, y, wide.c_str(), Length(wide));
    GdiFlush();

    // Glyphs of a bold serif face overhang their advance a little on both
    // sides; the area noted as drawn is widened to cover them.
    const SIZE size = ExtentOf(wide);
    const int margin = std::max(2, static_cast<int>(size.cy) / 4);
    const int left = std::max(0, x - margin);
    const int top = std::max(0, y - margin);
    const int right = std::min(surface_->Width(), x + static_cast<int>(size.cx) + margin);
    const int bottom = std::min(surface_->Height(), y + static_cast<int>(size.cy) + margin);
    if (right <= left || bottom <= top) return;
    surface_->NoteDrawn(left, top, right - left, bottom - top);

    // GDI writes 0 into the fourth byte of the pixels it draws; the core
    // keeps every pixel's fourth byte at 0xFF.
    Surface& drawn = drawOn_ == copy_.get() ? copy_->View() : *surface_;
    for (int row = top; row < bottom; ++row) {
        Pixel* p = drawn.Row(row);
        for (int col = left; col < right; ++col) p[col] |= kOpaque;
    }
}

std::string GdiTextCanvas::FaceName() {
    wchar_t name[LF_FACESIZE] = {};
    const int n = GetTextFaceW(CurrentDc(), LF_FACESIZE, name);
    return n > 0 ? Utf8FromWide(name) : std::string();
}

}  // namespace ravelmoor::win32
