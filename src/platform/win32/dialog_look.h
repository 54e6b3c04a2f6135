#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The common controls need the types windows.h declares.
#include <commctrl.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_layout.h"
#include "dialogs/font_styles.h"
#include "gfx/picture.h"

namespace ravelmoor::win32 {

class HyperlinkLabel;

namespace dialog_look {

// What the set-up and About windows share, and the building of their
// controls from the layout table in src/dialogs/dialog_layout.cpp: a black,
// borderless window with a 3-pixel gold frame, the "R a v e l m o o R"
// title with its gold rule, gold text in the 11-pixel window font.

// A GDI font that deletes itself. Heights are negative: character heights
// in pixels, as src/dialogs/dialog_layout.cpp gives them at 96 pixels per
// inch.
class Font {
public:
    Font() = default;
    // `family` is the fallback the system picks from when the face is
    // missing, such as FF_ROMAN for a serif.
    Font(std::string_view face, int height, FontStyles styles = {}, BYTE family = FF_DONTCARE);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Font(Font&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
    Font& operator=(Font&& other) noexcept;
    HFONT Handle() const { return font_; }

private:
    HFONT font_ = nullptr;
};

// A font of the table. Where Times New Roman is missing (as under Wine
// without the core fonts), a serif of the system's stands in, not a sans.
Font FontOf(const dialog_layout::LayoutFont& font);

// One solid black brush for the WM_CTLCOLOR* answers of both windows.
HBRUSH BlackBrush();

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

// Makes a child control at its place in the table, in the given font.
HWND CreateControl(HWND parent, const wchar_t* windowClass, std::string_view text, DWORD style,
                   int id, const dialog_layout::Rect& rect, HFONT font, DWORD exStyle = 0);

// The control ID a dialog gives a control of the table.
using ControlIdOf = int (*)(dialog_layout::ControlRole role);

// The controls of one dialog window, made from the table. Kinds that take
// no input (the frame, rules, labels and the logo) are painted by Paint; the others are native
// controls, made in the table's order, which is also their tab order: push buttons, a check box, a
// track bar, a sunken static box, an owner-drawn static for the speed button (so, like a speed
// button, it never takes the focus) and hyperlink labels.
class DialogControls {
public:
    // `layout` is the table scaled to `dpi`, and must outlive the controls;
    // the logo is drawn at that DPI.
    DialogControls(HWND window, const dialog_layout::DialogLayout& layout, ControlIdOf idOf,
                   int dpi = 96);
    ~DialogControls();
    DialogControls(const DialogControls&) = delete;
    DialogControls& operator=(const DialogControls&) = delete;

    // The window of a control of `role`; nullptr for a painted one or one
    // the dialog lacks.
    HWND Handle(dialog_layout::ControlRole role) const;
    HyperlinkLabel* Link(dialog_layout::ControlRole role) const;
    // The tooltip that shows a control's hint, if it has one.
    HWND Hint(dialog_layout::ControlRole role) const;

    // Answers the dialog window's WM_PAINT: the painted controls, in the
    // table's order.
    void Paint(HWND dialog) const;
    // The answer to WM_CTLCOLORSTATIC and WM_CTLCOLORBTN: the table's text
    // colour on its background.
    LRESULT ControlColours(WPARAM deviceContext) const;
    // Draws an owner-drawn speed button; false when `item` is none of them.
    bool DrawItem(const DRAWITEMSTRUCT& item) const;
    // Draws a track bar's ticks, which it would draw in the button-text
    // colour, black on this black window; nothing when `header` is no
    // track bar's custom draw notification.
    std::optional<LRESULT> CustomDraw(const NMHDR& header) const;

private:
    struct Made {
        const dialog_layout::Control* control = nullptr;
        Font font;
        HWND window = nullptr;
        std::unique_ptr<HyperlinkLabel> link;
        HWND hint = nullptr;
    };
    const Made* Find(dialog_layout::ControlRole role) const;
    const Made* FindByWindow(HWND window) const;
    void MakeControl(Made& made, HWND parent, ControlIdOf idOf);
    void PaintControl(HDC dc, const Made& made) const;

    const dialog_layout::DialogLayout& layout_;
    int dpi_;
    std::vector<Made> made_;
    Picture logo_;
};

// Whether a window is a push button, the only control Enter presses.
bool IsPushButton(HWND control);

// Runs the message loop of a dialog-like window: Tab, the arrow keys,
// Alt+letter, Enter and Escape work as in a dialog box. Returns when
// WM_QUIT arrives, with its code.
int RunDialogLoop(HWND dialog);

// The error box of a handler that failed: the message with its full stop.
// `message` is UTF-8, as every text of the core.
void ShowHandlerError(HWND owner, const char* message);

// The program's message box: `text` in UTF-8, the title "Ravelmoor".
int ShowMessageBox(HWND owner, std::string_view text, UINT style);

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

}  // namespace dialog_look
}  // namespace ravelmoor::win32
