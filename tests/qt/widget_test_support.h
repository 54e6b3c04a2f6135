#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "gfx/colour.h"

namespace ravelmoor::dialog_tests {

// Shows a top-level window and waits until it is the active window, so that
// keys and shortcuts reach it as they would on a desktop.
inline ::testing::AssertionResult ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) {
        return ::testing::AssertionFailure() << "the window never became active";
    }
    return ::testing::AssertionSuccess();
}

// Waits until `done` holds, processing events meanwhile; false if it never
// does. Used where Qt finishes a click on its next pass (mnemonics press
// their button through a short animation).
inline bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

// Acts on the first modal window of type T that opens, from inside its own
// modal loop: the test's code runs while exec() is blocking the caller.
template <typename T>
class WhenModalOpens {
public:
    explicit WhenModalOpens(std::function<void(T*)> action) : action_(std::move(action)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible()) return;
            timer_.stop();
            seen_ = modal;
            ++count_;
            action_(modal);
        });
        timer_.start();
    }

    int Count() const { return count_; }

private:
    std::function<void(T*)> action_;
    QTimer timer_;
    QPointer<T> seen_;
    int count_ = 0;
};

// Counts pixels of `image` inside `area` that pass `test`.
inline int CountPixels(const QImage& image, const QRect& area,
                       const std::function<bool(QColor)>& test) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (test(image.pixelColor(x, y))) ++count;
        }
    }
    return count;
}

inline bool IsGold(QColor c) {
    return c.red() == RedOf(kGold) && c.green() == GreenOf(kGold) && c.blue() == BlueOf(kGold);
}
// Gold text is drawn antialiased: its edges are darker shades of the gold.
inline bool IsGoldish(QColor c) {
    return c.red() > 64 && c.blue() < c.red() / 4 && c.green() > c.red() / 3 && c.green() < c.red();
}
inline bool IsNotBlack(QColor c) { return c.red() + c.green() + c.blue() > 60; }

}  // namespace ravelmoor::dialog_tests
