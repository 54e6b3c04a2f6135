#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStaticText>
#include <optional>
#include <string>
#include <unordered_map>

#include "gfx/text_canvas.h"

namespace ravelmoor::qt {

// The text canvas on QPainter, drawing straight into the core surface's
// memory. Point sizes are taken at 96 dots per inch, the dpi the layout was
// made for, so text has the same pixel size on every screen.
class PainterTextCanvas : public TextCanvas {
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
    // What the canvas knows of one string in the current font. The caption
    // asks for the same tokens and lines frame after frame; shaping them
    // once instead of every frame is most of the cost of a caption.
    struct Line {
        int width = 0;
        std::optional<QStaticText> text;  // laid out when first drawn
        QRect area;                       // where it draws, relative to its top-left
    };
    Line& Lookup(std::string_view text);

    std::unordered_map<std::string, Line> lines_;
    Surface* surface_ = nullptr;
    QImage image_;
    QPainter painter_;
    std::optional<FontSpec> fontSpec_;
    QFont font_;
    std::optional<QFontMetrics> metrics_;
    bool brushClear_ = true;
    QColor colour_ = Qt::black;
};

}  // namespace ravelmoor::qt
