#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <exception>

#include "dialogs/dialog_layout.h"
#include "platform/win32/message_boxes.h"

namespace ravelmoor::win32::dialog_look {

// The window the set-up and About dialogs are made in: a black, borderless
// pop-up of the table's size, made of a class of its own for each dialog,
// and run by a loop that gives it a dialog box's keys.

// Registers (once) a window class for a borderless black dialog window.
// The procedure finds its object through GWLP_USERDATA, set at WM_NCCREATE
// from the creation parameter.
void RegisterDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure);

// Makes a hidden top-level pop-up whose client area is the table's size,
// with the table's title as its text.
HWND CreateDialogWindow(HINSTANCE instance, const wchar_t* className,
                        const dialog_layout::DialogLayout& layout, HWND owner, void* object);

// Moves the window to the middle of the primary screen.
void CentreOnScreen(HWND window);

// Whether a window is a push button, the only control Enter presses.
bool IsPushButton(HWND control);

// Runs the message loop of a dialog-like window: Tab, the arrow keys,
// Alt+letter, Enter and Escape work as in a dialog box. Returns when
// WM_QUIT arrives, with its code.
int RunDialogLoop(HWND dialog);

// The window procedure of a form window. The form arrives with the window's
// creation parameters and is kept in its user data; every message goes to
// its OnMessage. An error a handler throws must not cross the system's
// window procedure: it is shown in an error box and the window carries on.
template <class Form>
LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* form = static_cast<Form*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        if (form) form->window_ = window;
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return form->OnMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        ShowHandlerError(window, error.what());
        return 0;
    }
}

}  // namespace ravelmoor::win32::dialog_look
