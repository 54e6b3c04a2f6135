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
// memory. Point sizes are taken at the density it is told, 96 dots per inch
// unless told otherwise (the density the layout was made for, and the
// headless renderer's).
class PainterTextCanvas : public TextCanvas {
public:
    void Begin(Surface& surface) override;
    void End() override;
    void SetBrushClear(bool clear) override;
    // The surface's density. A dense screen gets text as many points tall,
    // so more pixels; the layout measures it as it is.
    void SetDotsPerInch(double dotsPerInch);
    void SetFont(const FontSpec& font) override;
    void SetFontColour(ColourRef colour) override;
    int TextWidth(std::string_view text) override;
    int TextHeight(std::string_view text) override;
    void TextOutAt(int x, int y, std::string_view text) override;

private:
    // What the canvas knows of one string in the current font. The caption
    // asks for the same tokens and lines again and again; shaping them once
    // is most of the cost of a caption the canvas draws.
    struct Line {
        int width = 0;
        std::optional<QStaticText> text;  // laid out when first drawn
        QRect area;                       // where it draws, relative to its top-left
    };
    // Finds strings without making one: the caption asks for every prefix
    // of every line when it wraps.
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    Line& Lookup(std::string_view text);
    // The painter on the surface, begun at the first drawing of the frame:
    // a frame that draws no text needs none.
    QPainter& Painter();

    std::unordered_map<std::string, Line, StringHash, std::equal_to<>> lines_;
    Surface* surface_ = nullptr;
    QImage image_;
    QPainter painter_;
    double dotsPerInch_ = 96.0;
    std::optional<FontSpec> fontSpec_;
    QFont font_;
    std::optional<QFontMetrics> metrics_;
    bool brushClear_ = true;
    QColor colour_ = Qt::black;
};

}  // namespace ravelmoor::qt
