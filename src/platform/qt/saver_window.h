#pragma once

#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <vector>

#include "platform/qt/screen_covers.h"
#include "platform/qt/text_canvas.h"
#include "platform/x11/shm_presenter.h"
#include "saver/saver_session.h"
#include "saver/tick_schedule.h"

namespace ravelmoor::qt {

// The show's window on Qt: its own window over the primary screen, pointer
// hidden, closed by a key or a real mouse movement; it stands still while
// another program is active. It runs the session it is given once per
// frame into a core surface of the window's size in device pixels,
// presents only what changed (nothing when the frame did not change) and
// paces itself to the screen's refresh rate. (Inside a host's window the
// show runs without a Qt window: host_show.h.)
class SaverWindow : public QWindow {
    Q_OBJECT

public:
    explicit SaverWindow(SaverSession& session);
    ~SaverWindow() override;

    // Shows the window over the whole primary screen, and a black window
    // over every other screen, for as long as it runs.
    void ShowFullScreen();

    // What the window does when it goes: the pointer comes back and the
    // session finishes (the running flag is written false). Throws
    // SettingsWriteError.
    void Finish();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Tick();
    void FirstFrameNow();
    void StartTicking();
    void ScheduleNextTick();
    // Ends a sleep through unchanged ticks early: the ticks due by now are
    // run, the rest are not. Returns whether there was one.
    bool EndSleep();
    void Present();
    void MakeSurface();
    bool CanDraw() const;
    QSize DeviceSize() const;
    ScreenGeometry Geometry(QSize deviceSize) const;
    void PlaceOnPrimaryScreen();
    // A position in this window's coordinates, by the mouse rule.
    void PointerAt(QPointF position);

    SaverSession& session_;
    std::unique_ptr<ScreenCovers> covers_;
    QBackingStore backingStore_;
    // Frames go up through shared memory where the X server allows it
    // (surface_ is then a view of that memory), else through the backing store.
    std::unique_ptr<x11::ShmPresenter> shmPresenter_;
    Surface surface_;
    QImage surfaceImage_;
    qreal surfaceRatio_ = 1.0;  // device pixels per logical pixel
    PainterTextCanvas canvas_;
    std::vector<PixelRect> shownLastFrame_;
    std::vector<PixelRect> presentRects_;  // kept so a frame allocates nothing
    bool repaintAll_ = true;               // the window lost what it showed
    bool repaintWhole_ = false;            // ... and may show an older surface's pictures
    bool serverPaintsBlack_ = false;
    bool holdsSurfacePixels_ = false;  // the window's pixels are the surface's
    bool presentedOnce_ = false;
    bool pointerHidden_ = false;
    bool finished_ = false;

    QTimer timer_;
    QElapsedTimer clock_;
    TickSchedule schedule_;
};

// The whole screen as the full-screen show measures it, in device pixels.
ScreenGeometry FullScreenGeometry(const QScreen* screen);

}  // namespace ravelmoor::qt
