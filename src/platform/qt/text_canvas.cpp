#include "platform/qt/text_canvas.h"

#include <algorithm>
#include <cmath>

namespace ravelmoor::qt {
namespace {

// Far more than the captions' distinct tokens and lines; only a caller
// with endless distinct strings ever reaches it.
constexpr std::size_t kMaxCachedLines = 4096;

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void PainterTextCanvas::Begin(Surface& surface) { surface_ = &surface; }

QPainter& PainterTextCanvas::Painter() {
    if (!painter_.isActive()) {
        image_ = QImage(reinterpret_cast<uchar*>(surface_->Pixels()), surface_->Width(),
                        surface_->Height(), static_cast<qsizetype>(surface_->StridePixels()) * 4,
                        QImage::Format_RGB32);
        painter_.begin(&image_);
        painter_.setFont(font_);
        painter_.setPen(colour_);
        painter_.setBackgroundMode(brushClear_ ? Qt::TransparentMode : Qt::OpaqueMode);
    }
    return painter_;
}

void PainterTextCanvas::End() {
    if (painter_.isActive()) painter_.end();
    image_ = QImage();
    surface_ = nullptr;
}

void PainterTextCanvas::SetBrushClear(bool clear) {
    brushClear_ = clear;
    if (painter_.isActive()) {
        painter_.setBackgroundMode(clear ? Qt::TransparentMode : Qt::OpaqueMode);
    }
}

void PainterTextCanvas::SetDotsPerInch(double dotsPerInch) {
    if (dotsPerInch <= 0 || dotsPerInch == dotsPerInch_) return;
    dotsPerInch_ = dotsPerInch;
    fontSpec_.reset();  // the next SetFont resolves the font afresh
}

void PainterTextCanvas::SetFont(const FontSpec& font) {
    // Fonts are costly to resolve; the caption asks for the same one every frame.
    if (fontSpec_ != font) {
        fontSpec_ = font;
        font_ = QFont(QString::fromStdString(font.name));
        const long pixels = std::lround(font.pointSize * dotsPerInch_ / 72);
        font_.setPixelSize(std::max(1, static_cast<int>(pixels)));
        font_.setBold(font.bold);
        metrics_.emplace(font_);
        lines_.clear();
    }
    if (painter_.isActive()) painter_.setFont(font_);
}

void PainterTextCanvas::SetFontColour(ColourRef colour) {
    colour_ = QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
    if (painter_.isActive()) painter_.setPen(colour_);
}

PainterTextCanvas::Line& PainterTextCanvas::Lookup(std::string_view text) {
    if (!metrics_) metrics_.emplace(font_);
    if (auto found = lines_.find(text); found != lines_.end()) return found->second;
    if (lines_.size() >= kMaxCachedLines) lines_.clear();
    Line line;
    line.width = metrics_->horizontalAdvance(Latin1(text));
    return lines_.emplace(std::string(text), std::move(line)).first->second;
}

int PainterTextCanvas::TextWidth(std::string_view text) { return Lookup(text).width; }

int PainterTextCanvas::TextHeight(std::string_view) {
    if (!metrics_) metrics_.emplace(font_);
    return metrics_->height();
}

void PainterTextCanvas::TextOutAt(int x, int y, std::string_view text) {
    if (!surface_ || surface_->IsEmpty() || text.empty()) return;
    Line& line = Lookup(text);
    if (!line.text) {
        const QString s = Latin1(text);
        line.text.emplace(s);
        line.text->setTextFormat(Qt::PlainText);
        line.text->setPerformanceHint(QStaticText::AggressiveCaching);
        line.text->prepare(QTransform(), font_);
        // Glyphs can overhang their advance a little; the area says so.
        const QRect bounds = metrics_->boundingRect(s).translated(0, metrics_->ascent());
        line.area =
            bounds.united(QRect(0, 0, line.width, metrics_->height())).adjusted(-2, -2, 2, 2);
    }
    const QRect area = line.area.translated(x, y);
    Painter().drawStaticText(x, y, *line.text);
    surface_->NoteDrawn(area.x(), area.y(), area.width(), area.height());
}

}  // namespace ravelmoor::qt
