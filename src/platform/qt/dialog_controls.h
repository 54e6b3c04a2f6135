#pragma once

#include <QAbstractSlider>
#include <QColor>
#include <QLabel>
#include <QWidget>

namespace ravelmoor::qt {

// A rectangle shape of the dialogs (src/dialogs/dialog_layout.cpp): either
// an unfilled frame drawn with a pen of some width along the control's
// edges, or a filled bar without an outline. It is decoration only: the
// mouse passes through it.
class Shape : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Frame, Filled };

    Shape(QWidget* parent, Kind kind, const QColor& colour, int penWidth = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QColor colour_;
    int penWidth_;
};

// Static text with a sunken edge, which shows the chosen music file. The
// text keeps the window's gold and is cut at the right edge when it is too
// long; it never takes the focus.
class StaticText : public QLabel {
    Q_OBJECT

public:
    explicit StaticText(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A horizontal track bar in the manner of the Windows one: a sunken
// channel, a thumb that points down to a row of ticks, one tick for every
// position. The arrow keys move it by its single step, Page Up and Page
// Down by its page step, Home and End to the ends. A click on the channel
// beside the thumb moves it a page toward the click; the thumb can be
// dragged. Drawn in gold so that it shows on the black window.
class TrackBar : public QAbstractSlider {
    Q_OBJECT

public:
    explicit TrackBar(QWidget* parent);

    QSize sizeHint() const override;

    // Where a position's tick and thumb centre stand, in control pixels.
    int PositionX(int value) const;
    QRect ThumbRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int ValueAtX(int x) const;

    int dragOffset_ = 0;
};

}  // namespace ravelmoor::qt
