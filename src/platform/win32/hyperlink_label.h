#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "dialogs/hyperlink_rules.h"

namespace ravelmoor::win32 {

// Hands an address to whatever opens it: the system shell in the program,
// a recorder in tests. `file` is a zero-terminated copy of the address.
using ShellOpener = std::function<void(HWND owner, const wchar_t* file)>;

// ShellExecuteW(owner, no verb, file, no parameters, no folder, SW_SHOWNORMAL).
void OpenWithShell(HWND owner, const wchar_t* file);

// A text label that behaves as a link, on Win32: a STATIC control
// (SS_NOTIFY, so it sees the mouse) that paints its own caption. While the
// pointer is over it the caption shows HyperlinkColour and HyperlinkStyle;
// a click runs the click handler and then hands the address to the shell
// with the label's top-level window as the owner. Those rules are
// HyperlinkRules'; this class reports the mouse to them and paints the look
// they give. It never takes the keyboard focus.
class HyperlinkLabel {
public:
    // Creates the label at (left, top), sized to its caption.
    HyperlinkLabel(HWND parent, int left, int top, const std::string& caption,
                   const std::string& fontFace = "MS Sans Serif", int fontHeight = -11);
    ~HyperlinkLabel();
    HyperlinkLabel(const HyperlinkLabel&) = delete;
    HyperlinkLabel& operator=(const HyperlinkLabel&) = delete;

    HWND Handle() const { return window_; }

    // The label's font look (colour, styles); setting it repaints.
    const FontLook& Font() const { return font_; }
    void SetFont(const FontLook& look);

    // The look under the pointer; a change shows at the next entry.
    ColourRef HyperlinkColour() const { return rules_.HyperlinkColour(); }
    void SetHyperlinkColour(ColourRef colour) { rules_.SetHyperlinkColour(colour); }
    FontStyles HyperlinkStyle() const { return rules_.HyperlinkStyle(); }
    void SetHyperlinkStyle(FontStyles styles) { rules_.SetHyperlinkStyle(styles); }

    const std::string& Url() const { return rules_.Url(); }
    void SetUrl(std::string url) { rules_.SetUrl(std::move(url)); }
    void SetOnClick(std::function<void()> onClick) { rules_.SetOnClick(std::move(onClick)); }

    // The pointer shown over the label; none keeps the class's arrow.
    HCURSOR Pointer() const { return pointer_; }
    void SetPointer(HCURSOR pointer) { pointer_ = pointer; }

    // The shell in the program; tests put a recorder in its place.
    void SetOpener(ShellOpener opener) { opener_ = std::move(opener); }

    // What the mouse notifications do, callable from tests as well.
    void MouseEnter();
    void MouseLeave();
    void Click();

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void MakeFont();
    void Paint();

    HWND window_ = nullptr;
    WNDPROC baseProc_ = nullptr;
    std::wstring caption_;
    std::wstring fontFace_;
    int fontHeight_;
    FontLook font_;
    HyperlinkRules rules_;
    HCURSOR pointer_ = nullptr;
    ShellOpener opener_ = OpenWithShell;
    HFONT gdiFont_ = nullptr;
    bool tracking_ = false;
};

}  // namespace ravelmoor::win32
