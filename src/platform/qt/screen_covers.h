#pragma once

#include <QObject>
#include <QPointF>
#include <QScreen>
#include <functional>
#include <map>
#include <memory>

namespace ravelmoor::qt {

class BlackWindow;

// A black window over every screen but the primary one while the show
// runs on the primary, following screens as they come and go. The pointer
// is hidden over them as over the show (the application's cursor). A key
// or a mouse movement over one goes to the show, which applies its rules;
// positions are global, in Qt's coordinates.
class ScreenCovers : public QObject {
public:
    struct Input {
        std::function<void()> keyPressed;
        std::function<void(QPointF globalPosition)> mouseMoved;
    };

    // `owner` is the show's window: the covers are its secondary windows,
    // so closing it alone ends the program.
    ScreenCovers(QWindow* owner, Input input);
    ~ScreenCovers() override;

    int Count() const { return static_cast<int>(windows_.size()); }

private:
    void Follow();

    QWindow* owner_;
    Input input_;
    std::map<QScreen*, std::unique_ptr<BlackWindow>> windows_;
};

}  // namespace ravelmoor::qt
