#include "platform/win32/screen_covers.h"

#include <windowsx.h>

#include <utility>

namespace ravelmoor::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"RavelmoorBlankWindow";

// The rectangles of every monitor but the primary one, which may lie left
// of or above it, at negative coordinates.
std::vector<RECT> OtherMonitorRects() {
    std::vector<RECT> rects;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoW(monitor, &info) && !(info.dwFlags & MONITORINFOF_PRIMARY)) {
                reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcMonitor);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&rects));
    return rects;
}

}  // namespace

bool RegisterBlackWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure,
                              UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = className;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Without its class no cover can be made; the show goes on without them,
// as it does when one monitor's cover fails.
ScreenCovers::ScreenCovers(HINSTANCE instance, HWND owner, Input input)
    : instance_(instance), owner_(owner), input_(std::move(input)) {
    if (RegisterBlackWindowClass(instance_, kWindowClass, &ScreenCovers::WindowProc)) Make();
}

ScreenCovers::~ScreenCovers() { Destroy(); }

void ScreenCovers::Follow() {
    Destroy();
    Make();
}

void ScreenCovers::Hide() {
    hidden_ = true;
    for (const HWND cover : windows_) ShowWindow(cover, SW_HIDE);
}

// The covers never take the activation from the show, so the keys keep
// going to it.
void ScreenCovers::Make() {
    for (const RECT& r : OtherMonitorRects()) {
        const HWND cover = CreateWindowExW(
            WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kWindowClass, L"", WS_POPUP,
            r.left, r.top, r.right - r.left, r.bottom - r.top, owner_, nullptr, instance_, nullptr);
        if (!cover) continue;  // a monitor left showing the desktop is no reason to stop
        SetWindowLongPtrW(cover, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(cover, hidden_ ? SW_HIDE : SW_SHOWNOACTIVATE);
        windows_.push_back(cover);
    }
}

void ScreenCovers::Destroy() {
    for (const HWND cover : windows_) {
        SetWindowLongPtrW(cover, GWLP_USERDATA, 0);
        DestroyWindow(cover);
    }
    windows_.clear();
}

LRESULT CALLBACK ScreenCovers::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ScreenCovers*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->OnMessage(window, message, wParam, lParam);
}

LRESULT ScreenCovers::OnMessage(HWND cover, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETCURSOR:
            SetCursor(nullptr);
            return TRUE;

        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;

        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CLOSE:
            if (input_.closeRequested) input_.closeRequested();
            return 0;

        case WM_MOUSEMOVE:
            if (input_.mouseMoved) {
                // One mouse rule for all the windows: the show's coordinates.
                POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                MapWindowPoints(cover, owner_, &at, 1);
                input_.mouseMoved(at);
            }
            return 0;

        default:
            break;
    }
    return DefWindowProcW(cover, message, wParam, lParam);
}

}  // namespace ravelmoor::win32
