#include "platform/qt/saver_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>

namespace ravelmoor::qt {
namespace {

QRegion RegionOf(const std::vector<PixelRect>& rects) {
    QRegion region;
    for (const PixelRect& r : rects) region += QRect(r.left, r.top, r.width, r.height);
    return region;
}

}  // namespace

ScreenGeometry GeometryOf(const QScreen* screen, QSize client) {
    const QSize s = screen ? screen->geometry().size() : client;
    return ScreenGeometry{s.width(), s.height(), client.width(), client.height()};
}

SaverWindow::SaverWindow(SaverSession& session) : session_(session), backingStore_(this) {
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setTitle(QStringLiteral("Ravelmoor"));
    QScreen* primary = QGuiApplication::primaryScreen();
    // Without a window manager nothing else makes the window cover the
    // screen, so it takes the screen's geometry before it is shown.
    if (primary) setGeometry(primary->geometry());

    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    pointerHidden_ = true;

    if (primary && primary->refreshRate() >= 1.0) {
        frameNanoseconds_ = static_cast<qint64>(1e9 / primary->refreshRate());
    }
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SaverWindow::Tick);
    // The show stands still while another program is active and goes on
    // where it stopped when this one is active again.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) {
                    EndSleep();
                } else if (!timer_.isActive()) {
                    ScheduleNextTick();
                }
            });
}

SaverWindow::~SaverWindow() {
    timer_.stop();
    if (pointerHidden_) QGuiApplication::restoreOverrideCursor();
}

void SaverWindow::ShowFullScreen() {
    MakeSurface(size());
    showFullScreen();
    requestActivate();
    clock_.start();
    nextTickAt_ = 0;
    ScheduleNextTick();
}

void SaverWindow::Finish() {
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    if (pointerHidden_) {
        QGuiApplication::restoreOverrideCursor();
        pointerHidden_ = false;
    }
    session_.Finish();
}

bool SaverWindow::CanDraw() const { return isExposed() && !surface_.IsEmpty(); }

void SaverWindow::MakeSurface(QSize size) {
    const QSize s = size.expandedTo(QSize(1, 1));
    if (s.width() == surface_.Width() && s.height() == surface_.Height()) return;
    // The ticks slept through so far are spent; the new surface is drawn
    // at the next frame.
    const bool wasSleeping = EndSleep();
    surface_ = Surface(s.width(), s.height());
    surfaceImage_ = QImage(reinterpret_cast<const uchar*>(surface_.Pixels()), s.width(),
                           s.height(), static_cast<qsizetype>(s.width()) * 4,
                           QImage::Format_RGB32);
    backingStore_.resize(s);
    session_.Resize(GeometryOf(screen(), s));
    repaintAll_ = true;
    if (wasSleeping) ScheduleNextTick();
}

void SaverWindow::ScheduleNextTick() {
    if (finished_ || !clock_.isValid()) return;
    const qint64 now = clock_.nsecsElapsed();
    // Keep to a fixed grid of frame times; after a stall start afresh
    // rather than running frames back to back to catch up.
    nextTickAt_ += frameNanoseconds_;
    if (nextTickAt_ < now) nextTickAt_ = now;
    // Most of the show stands still (the pause after the title, every
    // hold). Ticks that would leave the screen as it is are slept through
    // and run at once when the next frame that differs is due, so a still
    // show costs one wake a second instead of one a frame. Input, exposure
    // and resizing still arrive as events.
    sleptTicks_ = CanDraw() ? session_.UnchangedTicksAhead(kMostTicksSleptThrough) : 0;
    nextTickAt_ += sleptTicks_ * frameNanoseconds_;
    const qint64 waitMs = (nextTickAt_ - now) / 1'000'000;
    timer_.start(static_cast<int>(std::max<qint64>(0, waitMs)));
}

bool SaverWindow::EndSleep() {
    if (sleptTicks_ == 0 || !timer_.isActive()) return false;
    timer_.stop();
    // The ticks slept through are due one frame apart, the last one frame
    // before the wake; those whose time has come are run now.
    const qint64 firstDue = nextTickAt_ - sleptTicks_ * frameNanoseconds_;
    const qint64 now = clock_.nsecsElapsed();
    const qint64 due = now < firstDue ? 0 : std::min<qint64>(sleptTicks_, (now - firstDue) / frameNanoseconds_ + 1);
    session_.SkipUnchangedTicks(static_cast<int>(due));
    ticks_ += due;
    nextTickAt_ = firstDue + (due - 1) * frameNanoseconds_;
    sleptTicks_ = 0;
    return true;
}

void SaverWindow::Tick() {
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        EndSleep();
        return;  // resumes on activation
    }
    if (sleptTicks_ > 0) {
        session_.SkipUnchangedTicks(sleptTicks_);
        ticks_ += sleptTicks_;
        sleptTicks_ = 0;
    }
    if (CanDraw()) {
        // An unchanged frame sends nothing, unless the window lost what it showed.
        if (session_.Tick(surface_, canvas_) || repaintAll_) Present();
        ++ticks_;
    }
    ScheduleNextTick();
}

void SaverWindow::Present() {
    // Everything outside what was drawn is black in both frames, so only
    // the areas drawn now or in the last frame can differ.
    QRegion changed = RegionOf(surface_.Drawn()) + RegionOf(shownLastFrame_);
    if (repaintAll_) changed = QRegion(0, 0, surface_.Width(), surface_.Height());
    shownLastFrame_ = surface_.Drawn();
    repaintAll_ = false;
    if (changed.isEmpty()) return;

    // The whole window is announced: the X11 backing store loses paint
    // outside the announced region's first rectangles otherwise. Only the
    // changed rectangles are painted and sent.
    backingStore_.beginPaint(QRegion(0, 0, surface_.Width(), surface_.Height()));
    {
        QPainter painter(backingStore_.paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : changed) painter.drawImage(r.topLeft(), surfaceImage_, r);
    }
    backingStore_.endPaint();
    backingStore_.flush(changed);
}

void SaverWindow::exposeEvent(QExposeEvent*) {
    if (isExposed()) {
        repaintAll_ = true;
        if (!timer_.isActive()) {
            ScheduleNextTick();
        } else if (sleptTicks_ > 0) {
            Present();  // the surface holds the frame of every tick slept through
        }
    }
}

void SaverWindow::resizeEvent(QResizeEvent*) { MakeSurface(size()); }

void SaverWindow::keyPressEvent(QKeyEvent*) { close(); }

void SaverWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (session_.MouseMoved(p.x(), p.y())) close();
}

}  // namespace ravelmoor::qt
