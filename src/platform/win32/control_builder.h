#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "dialogs/dialog_layout.h"
#include "gfx/picture.h"
#include "platform/win32/dialog_fonts.h"

namespace ravelmoor::win32 {

class HyperlinkLabel;

namespace dialog_look {

// The control ID a dialog gives a control of the table.
using ControlIdOf = int (*)(dialog_layout::ControlRole role);

// The controls of one dialog window, built from the layout table in
// src/dialogs/dialog_layout.cpp. Kinds that take no input (the frame,
// rules, labels and the logo) are painted by Paint; the others are native
// controls, made in the table's order, which is also their tab order: push
// buttons, a check box, a track bar, a sunken static box, an owner-drawn
// static for the speed button (so, like a speed button, it never takes the
// focus) and hyperlink labels.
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
    // Draws a track bar's ticks; nothing when `header` is no track bar's
    // custom draw notification.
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

}  // namespace dialog_look
}  // namespace ravelmoor::win32
