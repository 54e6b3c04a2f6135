#pragma once

#include <vector>

#include "dialogs/dialog_layout.h"

namespace ravelmoor::dialog_layout {

// The pixels per inch the layout table is drawn for.
inline constexpr int kDesignDpi = 96;

// A length of the table at `dpi` pixels per inch: value * dpi / 96, rounded
// to the nearest pixel and halves away from zero, as Windows' MulDiv rounds.
int ScaleToDpi(int value, int dpi);

// A dialog's layout at a display's pixels per inch: the window, every
// control's place and size, its font's height and the frame's pen, all
// scaled from the table by ScaleToDpi. A control's right and bottom edges
// are scaled as edges, so controls that meet in the table meet when scaled.
// At 96 it is the table itself.
class ScaledLayout {
public:
    ScaledLayout(const DialogLayout& table, int dpi);
    ScaledLayout(const ScaledLayout&) = delete;
    ScaledLayout& operator=(const ScaledLayout&) = delete;

    int Dpi() const { return dpi_; }
    // Valid as long as this object lives.
    const DialogLayout& Layout() const { return layout_; }

private:
    int dpi_;
    std::vector<Control> controls_;
    DialogLayout layout_;
};

}  // namespace ravelmoor::dialog_layout
