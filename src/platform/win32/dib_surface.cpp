#include "platform/win32/dib_surface.h"

#include <algorithm>

namespace ravelmoor::win32 {

DibSurface::~DibSurface() { Release(); }

void DibSurface::Release() {
    view_ = Surface();
    if (dc_) {
        KeepFont(nullptr);
        if (previous_) SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr;
    lookSet_ = false;
    bitmap_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
}

void DibSurface::KeepFont(HFONT font) {
    if (!dc_ || font == keptFont_) return;
    if (font) {
        const HGDIOBJ before = SelectObject(dc_, font);
        if (!before) return;
        if (!keptFont_) fontBefore_ = before;
    } else if (fontBefore_) {
        SelectObject(dc_, fontBefore_);
        fontBefore_ = nullptr;
    }
    keptFont_ = font;
}

void DibSurface::SetTextLook(bool clearBrush, COLORREF colour) {
    if (!dc_) return;
    if (!lookSet_) {
        SetBkColor(dc_, RGB(0, 0, 0));
        SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    }
    if (!lookSet_ || clearBrush != clearBrush_) SetBkMode(dc_, clearBrush ? TRANSPARENT : OPAQUE);
    if (!lookSet_ || colour != textColour_) SetTextColor(dc_, colour);
    lookSet_ = true;
    clearBrush_ = clearBrush;
    textColour_ = colour;
}

bool DibSurface::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (bits_ && width == view_.Width() && height == view_.Height()) return true;
    Release();

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: the first row is the top one, as in the core
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return false;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) {
        Release();
        return false;
    }
    previous_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<Pixel*>(bits);
    // A 32-bit DIB row is always a whole number of pixels: no padding.
    view_ = Surface::View(bits_, width, height, width);
    std::fill(bits_, bits_ + static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              kBlackPixel);
    return true;
}

}  // namespace ravelmoor::win32
