#include "platform/qt/dialog_controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/qt/dialog_look.h"

namespace ravelmoor::qt {
namespace {

// The shades of the gold that give the controls their relief on black.
QColor GoldShadow() { return QColor(128, 85, 0); }
QColor GoldHighlight() { return QColor(255, 214, 128); }
QColor ChannelFill() { return QColor(48, 32, 0); }

// Track bar geometry, for a control 21 pixels high like the speed bar in
// src/dialogs/dialog_layout.cpp.
constexpr int kThumbHalfWidth = 5;  // the thumb is 11 pixels wide
constexpr int kTrackMargin = 8;     // from the control's side to the first tick
constexpr int kChannelTop = 4;
constexpr int kChannelHeight = 4;
constexpr int kThumbTop = 1;
constexpr int kThumbBodyBottom = 11;  // the square part of the thumb
constexpr int kThumbTipBottom = 15;   // where its point ends
constexpr int kTickTop = 17;
constexpr int kTickLength = 3;
constexpr int kEndTickLength = 4;

}  // namespace

Shape::Shape(QWidget* parent, Kind kind, const QColor& colour, int penWidth)
    : QWidget(parent), kind_(kind), colour_(colour), penWidth_(penWidth) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (kind_ == Kind::Filled) {
        painter.fillRect(rect(), colour_);
        return;
    }
    // The pen runs along the inside of the edges, so a frame of width 3
    // covers the outermost three rows and columns.
    const int pen = std::min({penWidth_, w, h});
    painter.fillRect(0, 0, w, pen, colour_);
    painter.fillRect(0, h - pen, w, pen, colour_);
    painter.fillRect(0, 0, pen, h, colour_);
    painter.fillRect(w - pen, 0, pen, h, colour_);
}

StaticText::StaticText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    // The text sits inside the one-pixel edge, a pixel clear of it.
    setContentsMargins(2, 1, 1, 1);
}

void StaticText::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    const int right = width() - 1;
    const int bottom = height() - 1;
    // Sunken: the light falls from the top left, so the upper and left
    // edges are in shadow and the lower and right ones catch it.
    painter.setPen(GoldShadow());
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(dialog_look::Gold());
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}

TrackBar::TrackBar(QWidget* parent) : QAbstractSlider(parent) {
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

QSize TrackBar::sizeHint() const { return QSize(317, 21); }

int TrackBar::PositionX(int value) const {
    const int span = maximum() - minimum();
    const int travel = width() - 1 - 2 * kTrackMargin;
    if (span <= 0) return kTrackMargin;
    return kTrackMargin +
           static_cast<int>(std::lround(static_cast<double>(value - minimum()) * travel / span));
}

int TrackBar::ValueAtX(int x) const {
    const int span = maximum() - minimum();
    const int travel = width() - 1 - 2 * kTrackMargin;
    if (span <= 0 || travel <= 0) return minimum();
    const long steps = std::lround(static_cast<double>(x - kTrackMargin) * span / travel);
    return std::clamp(minimum() + static_cast<int>(steps), minimum(), maximum());
}

QRect TrackBar::ThumbRect() const {
    const int centre = PositionX(sliderPosition());
    return QRect(centre - kThumbHalfWidth, kThumbTop, 2 * kThumbHalfWidth + 1,
                 kThumbTipBottom - kThumbTop + 1);
}

void TrackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor gold = dialog_look::Gold();

    // The channel, sunken like the music file's box.
    const int channelLeft = kTrackMargin - 2;
    const int channelRight = width() - 1 - kTrackMargin + 2;
    const QRect channel(channelLeft, kChannelTop, channelRight - channelLeft + 1, kChannelHeight);
    painter.fillRect(channel, ChannelFill());
    painter.setPen(GoldShadow());
    painter.drawLine(channel.topLeft(), channel.topRight());
    painter.drawLine(channel.topLeft(), channel.bottomLeft());
    painter.setPen(gold);
    painter.drawLine(channel.bottomLeft(), channel.bottomRight());
    painter.drawLine(channel.topRight(), channel.bottomRight());

    // A tick below every position; the first and last a little longer.
    for (int value = minimum(); value <= maximum(); ++value) {
        const int x = PositionX(value);
        const bool end = value == minimum() || value == maximum();
        painter.drawLine(x, kTickTop, x, kTickTop + (end ? kEndTickLength : kTickLength) - 1);
    }

    // The thumb: a gold block whose point shows the position on the ticks.
    const int c = PositionX(sliderPosition());
    const int l = c - kThumbHalfWidth;
    const int r = c + kThumbHalfWidth;
    QPainterPath thumb;
    thumb.moveTo(l, kThumbTop);
    thumb.lineTo(r, kThumbTop);
    thumb.lineTo(r, kThumbBodyBottom);
    thumb.lineTo(c, kThumbTipBottom);
    thumb.lineTo(l, kThumbBodyBottom);
    thumb.closeSubpath();
    painter.fillPath(thumb, isSliderDown() ? GoldShadow() : gold);
    painter.setPen(GoldHighlight());
    painter.drawLine(l, kThumbTop, r, kThumbTop);
    painter.drawLine(l, kThumbTop, l, kThumbBodyBottom);
    painter.setPen(GoldShadow());
    painter.drawLine(r, kThumbTop, r, kThumbBodyBottom);
    painter.drawLine(r, kThumbBodyBottom, c, kThumbTipBottom);
    painter.setPen(GoldHighlight());
    painter.drawLine(l, kThumbBodyBottom, c - 1, kThumbTipBottom - 1);

    if (hasFocus()) {
        // The dotted focus rectangle of a Windows track bar.
        QPen dotted(gold, 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
}

void TrackBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (ThumbRect().contains(at)) {
        dragOffset_ = at.x() - PositionX(sliderPosition());
        setSliderDown(true);
        update();
        return;
    }
    // Beside the thumb: a page toward the click, repeated while held.
    const SliderAction action =
        at.x() < PositionX(sliderPosition()) ? SliderPageStepSub : SliderPageStepAdd;
    triggerAction(action);
    setRepeatAction(action);
}

void TrackBar::mouseMoveEvent(QMouseEvent* event) {
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(ValueAtX(event->position().toPoint().x() - dragOffset_));
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setRepeatAction(SliderNoAction);
    if (isSliderDown()) {
        setSliderDown(false);
        update();
    }
}

}  // namespace ravelmoor::qt
