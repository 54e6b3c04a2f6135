#include "platform/win32/hyperlink_label.h"

// The static control's class name and the shell need the types windows.h declares.
#include <commctrl.h>
#include <shellapi.h>

#include <exception>

#include "platform/win32/message_boxes.h"
#include "platform/win32/wide_text.h"

namespace ravelmoor::win32 {

void OpenWithShell(HWND owner, const wchar_t* file) {
    // The result is not looked at: an address nothing can open leaves the
    // label as it was, without a message.
    ShellExecuteW(owner, nullptr, file, nullptr, nullptr, SW_SHOWNORMAL);
}

HyperlinkLabel::HyperlinkLabel(HWND parent, int left, int top, const std::string& caption,
                               const std::string& fontFace, int fontHeight)
    : caption_(WideFromUtf8(caption)), fontFace_(WideFromUtf8(fontFace)), fontHeight_(fontHeight) {
    // SS_NOTIFY makes the static answer hit tests, so it gets the mouse.
    window_ = CreateWindowExW(
        0, WC_STATICW, caption_.c_str(), WS_CHILD | WS_VISIBLE | SS_NOTIFY, left, top, 65, 17,
        parent, nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
        nullptr);
    if (!window_) return;
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    baseProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    MakeFont();
}

HyperlinkLabel::~HyperlinkLabel() {
    if (window_ && IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(baseProc_));
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (gdiFont_) DeleteObject(gdiFont_);
}

void HyperlinkLabel::SetFont(const FontLook& look) {
    font_ = look;
    MakeFont();
}

void HyperlinkLabel::MakeFont() {
    if (gdiFont_) DeleteObject(gdiFont_);
    const FontStyles styles = font_.styles;
    gdiFont_ = CreateFontW(fontHeight_, 0, 0, 0, styles.Has(FontStyle::Bold) ? FW_BOLD : FW_NORMAL,
                           styles.Has(FontStyle::Italic) ? TRUE : FALSE,
                           styles.Has(FontStyle::Underline) ? TRUE : FALSE,
                           styles.Has(FontStyle::StrikeOut) ? TRUE : FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, fontFace_.c_str());
    if (!window_) return;
    // The label sizes itself to its caption in the current font.
    HDC dc = GetDC(window_);
    HGDIOBJ previous = SelectObject(dc, gdiFont_);
    RECT text{0, 0, 0, 0};
    DrawTextW(dc, caption_.c_str(), -1, &text, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, previous);
    ReleaseDC(window_, dc);
    SetWindowPos(window_, nullptr, 0, 0, text.right, text.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, TRUE);
}

void HyperlinkLabel::MouseEnter() {
    rules_.MouseEnter(font_);
    MakeFont();
}

void HyperlinkLabel::MouseLeave() {
    rules_.MouseLeave(font_);
    MakeFont();
}

void HyperlinkLabel::Click() {
    HWND owner = window_ ? GetAncestor(window_, GA_ROOT) : nullptr;
    rules_.Click([&](const std::string& address) {
        // A buffer as long as the address, so it reaches the shell whole
        // however long it is, and nothing is written past it.
        const std::wstring file = WideFromUtf8(address);
        if (opener_) opener_(owner, file.c_str());
    });
}

void HyperlinkLabel::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    RECT client;
    GetClientRect(window_, &client);
    // The parent's background, as a windowless label would show.
    HWND parent = GetParent(window_);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(window_)));
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ previous = SelectObject(dc, gdiFont_);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, font_.colour);
    DrawTextW(dc, caption_.c_str(), -1, &client, DT_SINGLELINE | DT_LEFT | DT_TOP);
    SelectObject(dc, previous);
    EndPaint(window_, &ps);
}

LRESULT CALLBACK HyperlinkLabel::SubclassProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* self = reinterpret_cast<HyperlinkLabel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return self->OnMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        // Errors must not cross the system's window procedure.
        dialog_look::ShowHandlerError(GetAncestor(window, GA_ROOT), error.what());
        return 0;
    }
}

LRESULT HyperlinkLabel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painted whole in WM_PAINT
        case WM_SETCURSOR:
            if (pointer_) {
                SetCursor(pointer_);
                return TRUE;
            }
            break;
        case WM_MOUSEMOVE:
            if (!tracking_) {
                // The first movement over the label is the entry; the
                // system reports the exit once it is asked to.
                tracking_ = true;
                TRACKMOUSEEVENT track{};
                track.cbSize = sizeof track;
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = window_;
                TrackMouseEvent(&track);
                MouseEnter();
            }
            break;
        case WM_MOUSELEAVE:
            if (tracking_) {
                tracking_ = false;
                MouseLeave();
            }
            return 0;
        case WM_LBUTTONDOWN:
            rules_.LeftButtonDown();
            SetCapture(window_);
            return 0;
        case WM_LBUTTONUP: {
            const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            RECT client;
            GetClientRect(window_, &client);
            // Releasing the capture reports WM_CAPTURECHANGED, which forgets
            // the press: whether this release completes a click is asked first.
            const bool click = rules_.LeftButtonUp(PtInRect(&client, at) != FALSE);
            if (GetCapture() == window_) ReleaseCapture();
            if (click) Click();
            return 0;
        }
        case WM_CAPTURECHANGED:
            rules_.ForgetPress();
            break;
        default:
            break;
    }
    return CallWindowProcW(baseProc_, window_, message, wParam, lParam);
}

}  // namespace ravelmoor::win32
