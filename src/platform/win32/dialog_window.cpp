#include "platform/win32/dialog_window.h"

// The class names of the common controls need the types windows.h declares.
#include <commctrl.h>

#include <iterator>

#include "platform/win32/dialog_painting.h"
#include "platform/win32/wide_text.h"

namespace ravelmoor::win32::dialog_look {

void RegisterDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, className, &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = BlackBrush();
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
}

HWND CreateDialogWindow(HINSTANCE instance, const wchar_t* className,
                        const dialog_layout::DialogLayout& layout, HWND owner, void* object) {
    // No border and no title bar: the window rectangle is the client area.
    // WS_CLIPCHILDREN keeps the painted frame and labels from flickering
    // over the controls.
    return CreateWindowExW(WS_EX_CONTROLPARENT, className, WideFromUtf8(layout.title).c_str(),
                           WS_POPUP | WS_CLIPCHILDREN, 0, 0, layout.width, layout.height, owner,
                           nullptr, instance, object);
}

void CentreOnScreen(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsPushButton(HWND control) {
    wchar_t className[16] = {};
    if (!control || !GetClassNameW(control, className, static_cast<int>(std::size(className)))) {
        return false;
    }
    if (lstrcmpiW(className, WC_BUTTONW) != 0) return false;
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

int RunDialogLoop(HWND dialog) {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return 0;
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace ravelmoor::win32::dialog_look
