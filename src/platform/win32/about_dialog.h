#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>

#include "dialogs/dialog_layout.h"
#include "dialogs/scaled_layout.h"
#include "platform/win32/control_builder.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/hyperlink_label.h"

namespace ravelmoor::win32 {

// The About dialog, made from the layout table in
// src/dialogs/dialog_layout.cpp scaled to its owner's DPI: the set-up window's frame and title,
// "Screen saver", the credit line, the logo and two links, and one button
// that closes it. Made fresh for every showing and shown modally over its
// owner.
class AboutDialog {
public:
    // Creates the dialog hidden, owned by `owner`.
    AboutDialog(HINSTANCE instance, HWND owner);
    ~AboutDialog();
    AboutDialog(const AboutDialog&) = delete;
    AboutDialog& operator=(const AboutDialog&) = delete;

    HWND Handle() const { return window_; }

    // Shows the dialog centred, keeps input from its owner and runs its own
    // message loop until the OK button is pressed (click, Enter, Escape or
    // Alt+O); then hides it and gives the owner its input back. Returns the
    // modal result, 1. A WM_QUIT that arrives meanwhile ends the run and is
    // posted again for the loop outside.
    int ShowModal();

    // The window of a control of the table; nullptr for a painted one.
    HWND Control(dialog_layout::ControlRole role) const;
    HWND OkButton() const { return Control(dialog_layout::ControlRole::OkButton); }
    HyperlinkLabel* WebsiteLink() const;
    HyperlinkLabel* EmailLink() const;

    // The control IDs: the OK button's is IDOK, so Enter (which a dialog
    // turns into IDOK) presses it. Zero for a control that is no window.
    static int ControlId(dialog_layout::ControlRole role);

    // The layout the window has now: the table scaled to its monitor's DPI.
    const dialog_layout::DialogLayout& Layout() const { return layout_->Layout(); }

private:
    void ChangeDpi(int dpi, const RECT* suggested);
    friend LRESULT CALLBACK dialog_look::FormWindowProc<AboutDialog>(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    std::unique_ptr<dialog_layout::ScaledLayout> layout_;
    std::unique_ptr<dialog_look::DialogControls> controls_;
    bool modalDone_ = false;
    int modalResult_ = 0;
};

}  // namespace ravelmoor::win32
