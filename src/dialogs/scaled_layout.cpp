#include "dialogs/scaled_layout.h"

#include <cstdint>

namespace ravelmoor::dialog_layout {
namespace {

Rect ScaleRect(const Rect& r, int dpi) {
    const int left = ScaleToDpi(r.left, dpi);
    const int top = ScaleToDpi(r.top, dpi);
    return Rect{left, top, ScaleToDpi(r.left + r.width, dpi) - left,
                ScaleToDpi(r.top + r.height, dpi) - top};
}

}  // namespace

int ScaleToDpi(int value, int dpi) {
    const std::int64_t product = static_cast<std::int64_t>(value) * dpi;
    const std::int64_t half = kDesignDpi / 2;
    const std::int64_t scaled =
        product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi);
    return static_cast<int>(scaled);
}

ScaledLayout::ScaledLayout(const DialogLayout& table, int dpi)
    : dpi_(dpi > 0 ? dpi : kDesignDpi), controls_(table.controls.begin(), table.controls.end()) {
    for (Control& control : controls_) {
        control.rect = ScaleRect(control.rect, dpi_);
        control.font.height = ScaleToDpi(control.font.height, dpi_);
    }
    layout_ = table;
    layout_.width = ScaleToDpi(table.width, dpi_);
    layout_.height = ScaleToDpi(table.height, dpi_);
    layout_.font.height = ScaleToDpi(table.font.height, dpi_);
    layout_.framePenWidth = ScaleToDpi(table.framePenWidth, dpi_);
    layout_.controls = controls_;
}

}  // namespace ravelmoor::dialog_layout
