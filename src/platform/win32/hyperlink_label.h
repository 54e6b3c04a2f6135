#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <string>

#include "platform/win32/hyperlink_hover.h"

namespace ravelmoor::win32 {

// Hands an address to whatever opens it: the system shell in the program,
// a recorder in tests. `file` is a zero-terminated copy of the address.
using AddressOpener = std::function<void(HWND owner, const char* file)>;

// ShellExecuteA(owner, no verb, file, no parameters, no folder, SW_SHOWNORMAL).
void OpenWithShell(HWND owner, const char* file);

// A text label that behaves as a link: a STATIC control (SS_NOTIFY, so it
// sees the mouse) that paints its own caption. While the pointer is over it
// the caption shows HyperlinkColour and HyperlinkStyle; a click runs OnClick
// and then hands URL to the shell with the label's top-level window as the
// owner. It never takes the keyboard focus.
class THyperlink {
public:
    // Creates the label at (left, top), sized to its caption.
    THyperlink(HWND parent, int left, int top, const std::string& caption,
               const char* fontFace = "MS Sans Serif", int fontHeight = -11);
    ~THyperlink();
    THyperlink(const THyperlink&) = delete;
    THyperlink& operator=(const THyperlink&) = delete;

    HWND Handle() const { return window_; }

    // The label's font look (colour, styles); setting it repaints.
    const FontLook& Font() const { return font_; }
    void SetFont(const FontLook& look);

    LinkColour& HyperlinkColour() { return hover_.HyperlinkColour; }
    FontStyles& HyperlinkStyle() { return hover_.HyperlinkStyle; }

    std::string URL;
    std::function<void()> OnClick;
    // The pointer shown over the label; none keeps the class's arrow.
    HCURSOR Cursor = nullptr;
    AddressOpener Opener = OpenWithShell;

    // What the mouse notifications do, callable from tests as well.
    void MouseEnter();
    void MouseLeave();
    void Click();

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam,
                                         LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void MakeFont();
    void Paint();

    HWND window_ = nullptr;
    WNDPROC baseProc_ = nullptr;
    std::string caption_;
    std::string fontFace_;
    int fontHeight_;
    FontLook font_;
    HyperlinkHover hover_;
    HFONT gdiFont_ = nullptr;
    bool tracking_ = false;
    bool pressed_ = false;
};

}  // namespace ravelmoor::win32
