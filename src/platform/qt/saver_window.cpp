#include "platform/qt/saver_window.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/qt/x11_background.h"
#include "platform/x11/shm_presenter.h"

namespace ravelmoor::qt {
namespace {

QRegion RegionOf(const std::vector<PixelRect>& rects) {
    QRegion region;
    for (const PixelRect& r : rects) region += QRect(r.left, r.top, r.width, r.height);
    return region;
}

QSize DevicePixels(QSizeF logical, qreal ratio) {
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

// The logical pixels that hold every device pixel of `rect`.
QRect LogicalCover(const QRect& rect, qreal ratio) {
    const int left = static_cast<int>(std::floor(rect.left() / ratio));
    const int top = static_cast<int>(std::floor(rect.top() / ratio));
    const int right = static_cast<int>(std::ceil((rect.right() + 1) / ratio));
    const int bottom = static_cast<int>(std::ceil((rect.bottom() + 1) / ratio));
    return QRect(left, top, right - left, bottom - top);
}

xcb_connection_t* QtsConnection() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window's frames through memory shared with the server, or null where
// it cannot take them so.
std::unique_ptr<x11::ShmPresenter> ShmPresenterFor(QWindow& window, int width, int height) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    // A connection of the show's own: the reply that says a frame was read
    // then wakes only the show, where on Qt's it would also wake Qt's
    // event reader every frame. Qt's serves where no second one can be
    // made to the same server.
    x11::OwnedConnection own(xcb_connect(nullptr, nullptr));
    if (!xcb_connection_has_error(own.get())) {
        return x11::ShmPresenter::ForWindow(std::move(own), id, width, height);
    }
    return x11::ShmPresenter::ForWindow(QtsConnection(), id, width, height);
}

}  // namespace

ScreenGeometry FullScreenGeometry(const QScreen* screen) {
    if (!screen) return ScreenGeometry::FullScreen(1, 1);
    const QSize s = DevicePixels(screen->geometry().size(), screen->devicePixelRatio());
    return ScreenGeometry::FullScreen(s.width(), s.height());
}

SaverWindow::SaverWindow(SaverSession& session) : session_(session), backingStore_(this) {
    QScreen* primary = QGuiApplication::primaryScreen();
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    PlaceOnPrimaryScreen();
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    pointerHidden_ = true;
    // The show stands still while another program is active and goes on
    // where it stopped when this one is active again.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) {
                    EndSleep();
                } else if (!presentedOnce_) {
                    FirstFrameNow();
                } else if (!timer_.isActive()) {
                    ScheduleNextTick();
                }
            });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this,
            &SaverWindow::PlaceOnPrimaryScreen);
    setTitle(QStringLiteral("Ravelmoor"));

    if (primary && primary->refreshRate() >= 1.0) {
        schedule_.SetFrameNanoseconds(static_cast<qint64>(1e9 / primary->refreshRate()));
    }
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SaverWindow::Tick);
}

SaverWindow::~SaverWindow() {
    timer_.stop();
    covers_.reset();
    if (pointerHidden_) QGuiApplication::restoreOverrideCursor();
}

void SaverWindow::PlaceOnPrimaryScreen() {
    // Without a window manager nothing else makes the window cover the
    // screen, so it takes the screen's geometry before it is shown.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    connect(primary, &QScreen::geometryChanged, this, &SaverWindow::PlaceOnPrimaryScreen,
            Qt::UniqueConnection);
    setScreen(primary);
    setGeometry(primary->geometry());
}

void SaverWindow::ShowFullScreen() {
    serverPaintsBlack_ = LetTheServerPaintItBlack(*this);
    // Asked once, on Qt's connection, which also makes sure the server has
    // made the window before another connection looks for it.
    holdsSurfacePixels_ =
        serverPaintsBlack_ &&
        x11::HoldsSurfacePixels(QtsConnection(), static_cast<xcb_window_t>(winId()));
    MakeSurface();
    showFullScreen();
    requestActivate();
    ScreenCovers::Input input;
    input.keyPressed = [this] { close(); };
    input.mouseMoved = [this](QPointF global) { PointerAt(mapFromGlobal(global)); };
    covers_ = std::make_unique<ScreenCovers>(this, std::move(input));
    StartTicking();
}

void SaverWindow::StartTicking() {
    clock_.start();
    schedule_.Start(0);
    ScheduleNextTick();
}

void SaverWindow::Finish() {
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    covers_.reset();
    if (pointerHidden_) {
        QGuiApplication::restoreOverrideCursor();
        pointerHidden_ = false;
    }
    session_.Finish();
}

bool SaverWindow::CanDraw() const { return isExposed() && !surface_.IsEmpty(); }

QSize SaverWindow::DeviceSize() const {
    return DevicePixels(size(), devicePixelRatio()).expandedTo(QSize(1, 1));
}

ScreenGeometry SaverWindow::Geometry(QSize deviceSize) const {
    ScreenGeometry g = FullScreenGeometry(screen());
    g.clientWidth = deviceSize.width();
    g.clientHeight = deviceSize.height();
    return g;
}

void SaverWindow::MakeSurface() {
    const QSize s = DeviceSize();
    const qreal ratio = devicePixelRatio();
    const bool sameSize = s.width() == surface_.Width() && s.height() == surface_.Height();
    if (sameSize && ratio == surfaceRatio_) return;
    // The ticks slept through so far are spent; the new surface is drawn
    // at the next frame.
    const bool wasSleeping = EndSleep();
    // A surface that takes over from another is sent whole once: the
    // window may still show the old one's pictures anywhere. The first
    // needs only its own pictures where the window is black already.
    repaintWhole_ = !surface_.IsEmpty() || !serverPaintsBlack_;
    surface_ = Surface();
    surfaceImage_ = QImage();
    shmPresenter_.reset();
    if (holdsSurfacePixels_) shmPresenter_ = ShmPresenterFor(*this, s.width(), s.height());
    if (shmPresenter_) {
        surface_ = Surface::ViewOfZeros(shmPresenter_->Pixels(), s.width(), s.height(), s.width());
    } else {
        surface_ = Surface::ForScreen(s.width(), s.height());
        surfaceImage_ =
            QImage(reinterpret_cast<const uchar*>(surface_.Pixels()), s.width(), s.height(),
                   static_cast<qsizetype>(s.width()) * 4, QImage::Format_RGB32);
        backingStore_.resize(size());
    }
    surfaceRatio_ = ratio;
    // Points are taken at the screen's real density, so the caption keeps
    // its size in points on a dense screen, as the pictures keep theirs in
    // pixels.
    const QScreen* where = screen();
    canvas_.SetDotsPerInch((where ? where->logicalDotsPerInchY() : 96.0) * ratio);
    session_.Resize(Geometry(s));
    repaintAll_ = true;
    if (wasSleeping) ScheduleNextTick();
}

void SaverWindow::ScheduleNextTick() {
    if (finished_ || !clock_.isValid()) return;
    const qint64 now = clock_.nsecsElapsed();
    schedule_.PlanNext(
        now, CanDraw() ? session_.UnchangedTicksAhead(TickSchedule::kMostTicksSleptThrough) : 0);
    timer_.start(static_cast<int>(schedule_.WaitFrom(now) / 1'000'000));
}

bool SaverWindow::EndSleep() {
    if (schedule_.SleptTicks() == 0 || !timer_.isActive()) return false;
    timer_.stop();
    session_.SkipUnchangedTicks(schedule_.CutSleepShort(clock_.nsecsElapsed()));
    return true;
}

void SaverWindow::Tick() {
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        EndSleep();
        return;  // resumes on activation
    }
    session_.SkipUnchangedTicks(schedule_.TakeSleptTicks());
    if (CanDraw()) {
        if (shmPresenter_) shmPresenter_->WaitUntilRead();
        // An unchanged frame sends nothing, unless the window lost what it showed.
        if (session_.Tick(surface_, canvas_) || repaintAll_) Present();
        session_.PrepareAhead(canvas_);
    }
    ScheduleNextTick();
}

void SaverWindow::Present() {
    // Everything outside what was drawn is black in both frames, so only
    // the areas drawn now or in the last frame can differ. Where the server
    // paints the window black itself, what a window that lost its content
    // needs is the same: the server blackened what was lost, the pictures
    // go back. Otherwise all of it is sent.
    QRegion changed = RegionOf(surface_.Drawn()) + RegionOf(shownLastFrame_);
    if (repaintWhole_ || (repaintAll_ && !serverPaintsBlack_)) {
        changed = QRegion(0, 0, surface_.Width(), surface_.Height());
    }
    shownLastFrame_ = surface_.Drawn();
    repaintAll_ = false;
    repaintWhole_ = false;
    presentedOnce_ = true;
    if (changed.isEmpty()) return;
    if (shmPresenter_) {
        presentRects_.clear();
        for (const QRect& r : changed)
            presentRects_.push_back({r.x(), r.y(), r.width(), r.height()});
        shmPresenter_->Present(presentRects_);
        return;
    }

    // The whole window is announced: the X11 backing store loses paint
    // outside the announced region's first rectangles otherwise. Only the
    // changed rectangles are painted and sent. The surface is in device
    // pixels and the backing store's coordinates are logical: each device
    // rectangle goes to the same device pixels, one to one.
    const qreal ratio = surfaceRatio_;
    QRegion logicalChanged;
    backingStore_.beginPaint(QRegion(QRect(QPoint(), size())));
    {
        QPainter painter(backingStore_.paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : changed) {
            if (ratio == 1.0) {
                painter.drawImage(r.topLeft(), surfaceImage_, r);
            } else {
                const QRectF target(r.x() / ratio, r.y() / ratio, r.width() / ratio,
                                    r.height() / ratio);
                painter.drawImage(target, surfaceImage_, QRectF(r));
            }
            logicalChanged += LogicalCover(r, ratio);
        }
    }
    backingStore_.endPaint();
    backingStore_.flush(logicalChanged);
}

void SaverWindow::FirstFrameNow() {
    // The first frame goes up the moment the window can show it, not at
    // the next step of a grid that began before the window was there.
    if (presentedOnce_ || !CanDraw() || !clock_.isValid()) return;
    timer_.stop();
    schedule_.Start(clock_.nsecsElapsed());
    Tick();
}

bool SaverWindow::event(QEvent* event) {
    // Qt tells the accessibility bridge of every focus change, and the first
    // word starts the bridge: a session-bus connection, and where there is
    // no bus a bus daemon launched, in the middle of the show. The show has
    // nothing to read out, so its focus changes go no further than the window.
    switch (event->type()) {
        case QEvent::FocusIn:
            focusInEvent(static_cast<QFocusEvent*>(event));
            return true;
        case QEvent::FocusOut:
            focusOutEvent(static_cast<QFocusEvent*>(event));
            return true;
        default:
            return QWindow::event(event);
    }
}

void SaverWindow::exposeEvent(QExposeEvent*) {
    if (isExposed()) {
        repaintAll_ = true;
        if (!presentedOnce_) {
            FirstFrameNow();
        } else if (!timer_.isActive()) {
            ScheduleNextTick();
        } else if (schedule_.SleptTicks() > 0) {
            Present();  // the surface holds the frame of every tick slept through
        }
    }
}

void SaverWindow::resizeEvent(QResizeEvent*) { MakeSurface(); }

void SaverWindow::keyPressEvent(QKeyEvent*) { close(); }

void SaverWindow::mouseMoveEvent(QMouseEvent* event) { PointerAt(event->position()); }

void SaverWindow::PointerAt(QPointF position) {
    // In device pixels, as every other position of the show.
    const QPoint p = (position * devicePixelRatio()).toPoint();
    if (session_.MouseMoved(p.x(), p.y())) close();
}

}  // namespace ravelmoor::qt
