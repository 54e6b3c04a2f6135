#include "platform/win32/dialog_painting.h"

// The track bar's messages need the types windows.h declares.
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "dialogs/scaled_layout.h"
#include "platform/win32/wide_text.h"

namespace ravelmoor::win32::dialog_look {
namespace {

void FillWith(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

}  // namespace

HBRUSH BlackBrush() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

// Drawn as four strips.
void PaintFrame(HDC dc, const dialog_layout::Rect& r, COLORREF colour, int pen) {
    const int right = r.left + r.width;
    const int bottom = r.top + r.height;
    const RECT strips[] = {
        {r.left, r.top, right, r.top + pen},
        {r.left, bottom - pen, right, bottom},
        {r.left, r.top, r.left + pen, bottom},
        {right - pen, r.top, right, bottom},
    };
    for (const RECT& strip : strips) FillWith(dc, strip, colour);
}

void PaintRule(HDC dc, const dialog_layout::Rect& r, COLORREF colour) {
    FillWith(dc, RECT{r.left, r.top, r.left + r.width, r.top + r.height}, colour);
}

void PaintLabel(HDC dc, HFONT font, std::string_view caption, int left, int top, COLORREF colour) {
    const std::wstring text = WideFromUtf8(caption);
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dc, left, top, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, previous);
}

// The title's middle word spreads over its width (the rule beneath it), so
// it stands evenly between the two capitals whatever font the system puts
// in for Times New Roman.
void PaintSpacedLabel(HDC dc, HFONT font, std::string_view caption, const dialog_layout::Rect& r,
                      COLORREF colour) {
    const std::wstring text = WideFromUtf8(caption);
    const int count = static_cast<int>(text.size());
    if (count == 0) return;
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE natural{};
    GetTextExtentPoint32W(dc, text.c_str(), count, &natural);
    const int extra = natural.cx < r.width ? (r.width - natural.cx) / count : 0;
    const int oldExtra = SetTextCharacterExtra(dc, extra);
    SIZE spread{};
    GetTextExtentPoint32W(dc, text.c_str(), count, &spread);
    // The spacing after the last letter is blank: centre the letters alone.
    const int inked = spread.cx - extra;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    TextOutW(dc, r.left + (r.width - inked) / 2, r.top, text.c_str(), count);
    SetTextCharacterExtra(dc, oldExtra);
    SelectObject(dc, previous);
}

void PaintPicture(HDC dc, const Picture& picture, int left, int top, int dpi) {
    if (picture.width <= 0 || picture.height <= 0) return;
    // 0xFFRRGGBB top-down is a 32-bit DIB's own layout.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (dpi == dialog_layout::kDesignDpi) {
        SetDIBitsToDevice(dc, left, top, picture.width, picture.height, 0, 0, 0, picture.height,
                          picture.pixels.data(), &info, DIB_RGB_COLORS);
        return;
    }
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, left, top, dialog_layout::ScaleToDpi(picture.width, dpi),
                  dialog_layout::ScaleToDpi(picture.height, dpi), 0, 0, picture.width,
                  picture.height, picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

void PaintSpeedButton(const DRAWITEMSTRUCT& item, HFONT font, COLORREF textColour,
                      std::string_view caption) {
    RECT face = item.rcItem;
    DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
    HGDIOBJ previous = SelectObject(item.hDC, font);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, textColour);
    RECT text = item.rcItem;
    const std::wstring wide = WideFromUtf8(caption);
    DrawTextW(item.hDC, wide.c_str(), static_cast<int>(wide.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(item.hDC, previous);
}

bool PaintTrackBarTicks(HWND bar, HDC dc) {
    RECT channel{};
    RECT thumb{};
    RECT client{};
    SendMessageW(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    GetClientRect(bar, &client);
    const int low = static_cast<int>(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0));
    const int high = static_cast<int>(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0));
    if (high <= low) return false;
    const int thumbWidth = thumb.right - thumb.left;
    const int first = channel.left + thumbWidth / 2;
    const int span = (channel.right - channel.left) - thumbWidth;
    const int top = std::min<int>(thumb.bottom + 1, client.bottom - 3);
    const int bottom = std::min<int>(top + 3, client.bottom);
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    for (int position = low; position <= high; ++position) {
        const int x = first + span * (position - low) / (high - low);
        const RECT tick{x, top, x + 1, bottom};
        FillRect(dc, &tick, grey);
    }
    DeleteObject(grey);
    return true;
}

}  // namespace ravelmoor::win32::dialog_look
