#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>

#include "gfx/picture.h"
#include "platform/win32/dialog_look.h"
#include "platform/win32/hyperlink_label.h"

namespace ravelmoor::win32 {

// The About dialog: the set-up window's frame and title, "Screen saver",
// the credit line, the logo and two links, and one button that closes it.
// Made fresh for every showing and shown modally over its owner.
class TAboutFrm {
public:
    // Creates the dialog hidden, owned by `owner`.
    TAboutFrm(HINSTANCE instance, HWND owner);
    ~TAboutFrm();
    TAboutFrm(const TAboutFrm&) = delete;
    TAboutFrm& operator=(const TAboutFrm&) = delete;

    HWND Handle() const { return window_; }

    // Shows the dialog centred, keeps input from its owner and runs its own
    // message loop until OkBtn is pressed (click, Enter, Escape or Alt+O);
    // then hides it and gives the owner its input back. Returns the modal
    // result, 1. A WM_QUIT that arrives meanwhile ends the run and is
    // posted again for the loop outside.
    int ShowModal();

    std::unique_ptr<HyperlinkLabel> Hyperlink1;
    std::unique_ptr<HyperlinkLabel> Hyperlink2;
    HWND OkBtn = nullptr;

private:
    friend LRESULT CALLBACK dialog_look::FormWindowProc<TAboutFrm>(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    dialog_look::Font windowFont_;
    dialog_look::Font capitalsFont_;
    dialog_look::Font middleFont_;
    dialog_look::Font subtitleFont_;
    Picture logo_;
    bool modalDone_ = false;
    int modalResult_ = 0;
};

}  // namespace ravelmoor::win32
