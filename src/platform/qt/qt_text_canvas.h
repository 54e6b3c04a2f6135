#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <optional>

#include "gfx/text_canvas.h"

namespace ravelmoor {

// The text canvas on QPainter, drawing straight into the core surface's
// memory. Point sizes are taken at 96 dots per inch, the dpi the layout was
// made for, so text has the same pixel size on every screen.
class QtTextCanvas : public TextCanvas {
public:
    void Begin(Surface& surface) override;
    void End() override;
    void SetBrushClear(bool clear) override;
    void SetFont(const FontSpec& font) override;
    void SetFontColour(ColourRef colour) override;
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void TextOutAt(int x, int y, std::string_view text) override;

private:
    Surface* surface_ = nullptr;
    QImage image_;
    QPainter painter_;
    std::optional<FontSpec> fontSpec_;
    QFont font_;
    std::optional<QFontMetrics> metrics_;
    bool brushClear_ = true;
    QColor colour_ = Qt::black;
};

}  // namespace ravelmoor
