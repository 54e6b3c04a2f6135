#include "platform/qt/screen_covers.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/qt/x11_background.h"

namespace ravelmoor::qt {

// One screen's black window.
class BlackWindow : public QWindow {
public:
    BlackWindow(QScreen* screen, QWindow* owner, const ScreenCovers::Input& input)
        : input_(input), backingStore_(this) {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setTitle(QStringLiteral("Ravelmoor"));
        setTransientParent(owner);
        setScreen(screen);
        // Without a window manager nothing else makes the window cover the
        // screen, so it takes the screen's geometry before it is shown.
        setGeometry(screen->geometry());
        serverPaintsBlack_ = LetTheServerPaintItBlack(*this);
        showFullScreen();
    }

protected:
    void exposeEvent(QExposeEvent*) override { Paint(); }
    void resizeEvent(QResizeEvent*) override { Paint(); }
    void keyPressEvent(QKeyEvent*) override {
        if (input_.keyPressed) input_.keyPressed();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (input_.mouseMoved) input_.mouseMoved(event->globalPosition());
    }

private:
    void Paint() {
        if (serverPaintsBlack_ || !isExposed()) return;
        const QRect all(QPoint(), size());
        backingStore_.resize(size());
        backingStore_.beginPaint(all);
        {
            QPainter painter(backingStore_.paintDevice());
            painter.fillRect(all, Qt::black);
        }
        backingStore_.endPaint();
        backingStore_.flush(all);
    }

    const ScreenCovers::Input& input_;
    QBackingStore backingStore_;
    bool serverPaintsBlack_ = false;
};

ScreenCovers::ScreenCovers(QWindow* owner, Input input) : owner_(owner), input_(std::move(input)) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenCovers::Follow);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        windows_.erase(screen);  // before the screen itself goes
        Follow();
    });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenCovers::Follow);
    Follow();
}

ScreenCovers::~ScreenCovers() = default;

void ScreenCovers::Follow() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    for (auto it = windows_.begin(); it != windows_.end();) {
        const bool keep = it->first != primary && screens.contains(it->first);
        it = keep ? std::next(it) : windows_.erase(it);
    }
    for (QScreen* screen : screens) {
        // A monitor given a new mode or position keeps its screen object.
        connect(screen, &QScreen::geometryChanged, this, &ScreenCovers::Follow,
                Qt::UniqueConnection);
        if (screen != primary && !windows_.contains(screen)) {
            windows_.emplace(screen, std::make_unique<BlackWindow>(screen, owner_, input_));
        }
    }
    // A screen that moved keeps its window; the window moves with it.
    for (auto& [screen, window] : windows_) {
        if (window->geometry() != screen->geometry()) window->setGeometry(screen->geometry());
    }
}

}  // namespace ravelmoor::qt
