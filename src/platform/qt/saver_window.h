#pragma once

#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWindow>
#include <vector>

#include "platform/qt/text_canvas.h"
#include "saver/saver_session.h"

namespace ravelmoor::qt {

// The show's full-screen window on Qt: black, frameless, pointer hidden. It
// runs the session it is given once per frame into a core surface, presents
// only what changed (nothing when the frame did not change), paces itself
// to the screen's refresh rate and closes on any key or on a real mouse
// movement.
class SaverWindow : public QWindow {
    Q_OBJECT

public:
    explicit SaverWindow(SaverSession& session);
    ~SaverWindow() override;

    // Shows the window over the whole primary screen.
    void ShowFullScreen();

    // What the window does when it goes: the pointer comes back and the
    // session finishes (the running flag is written false). Throws
    // SettingsWriteError.
    void Finish();

    qint64 TicksRun() const { return ticks_; }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Tick();
    void ScheduleNextTick();
    // Ends a sleep through unchanged ticks early: the ticks due by now are
    // run, the rest are not. Returns whether there was one.
    bool EndSleep();
    void Present();
    void MakeSurface(QSize size);
    bool CanDraw() const;

    SaverSession& session_;
    QBackingStore backingStore_;
    Surface surface_;
    QImage surfaceImage_;
    PainterTextCanvas canvas_;
    std::vector<PixelRect> shownLastFrame_;
    bool repaintAll_ = true;
    bool pointerHidden_ = false;
    bool finished_ = false;

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 frameNanoseconds_ = 16'666'667;
    qint64 nextTickAt_ = 0;
    qint64 ticks_ = 0;
    int sleptTicks_ = 0;  // unchanged ticks the pending timer stands for

    static constexpr int kMostTicksSleptThrough = 60;
};

// The size of the primary screen and of a window's drawing area as the show
// measures them.
ScreenGeometry GeometryOf(const QScreen* screen, QSize client);

}  // namespace ravelmoor::qt
