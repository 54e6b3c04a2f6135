#include "platform/qt/host_show.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

namespace ravelmoor::qt {

HostShow::HostShow(SaverSession& session, HostWindow& host) : session_(session), host_(host) {}

HostShow::~HostShow() { timer_.stop(); }

void HostShow::ShowFirstFrame() {
    host_.ShowView();
    MakeSurface();
    clock_.start();
    schedule_.Start(0);
    // The view is a child of the host's window (or lies on the root), which
    // no window manager holds back: the server maps it at once, in the order
    // of the requests, so the first frame goes up now, behind the map.
    session_.Tick(surface_, canvas_);
    Present();
}

void HostShow::Start() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && primary->refreshRate() >= 1.0) {
        schedule_.SetFrameNanoseconds(static_cast<qint64>(1e9 / primary->refreshRate()));
    }
    // Points are taken at the screen's real density, as in the full-screen
    // show: the caption keeps its size in points on a dense screen.
    canvas_.SetDotsPerInch(primary ? primary->logicalDotsPerInchY() * primary->devicePixelRatio()
                                   : 96.0);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &HostShow::Tick);
    // What the first frame left for later: the caption's font, found
    // between the first two frames as after any other.
    session_.PrepareAhead(canvas_);
    ScheduleNextTick();
}

void HostShow::FollowArea() { MakeSurface(); }

void HostShow::Exposed() {
    repaintAll_ = true;
    // While ticks are slept through the surface holds the frame of every
    // one of them; otherwise the next tick, at most a frame away, sends it.
    if (schedule_.SleptTicks() > 0) Present();
}

void HostShow::Finish() {
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    session_.Finish();
}

void HostShow::MakeSurface() {
    const QRect area = host_.Area();
    const int width = std::max(1, area.width());
    const int height = std::max(1, area.height());
    if (width == surface_.Width() && height == surface_.Height()) return;
    // The ticks slept through so far are spent; the new surface is drawn
    // at the next frame.
    const bool wasSleeping = EndSleep();
    surface_ = Surface();  // before the host lets go of its memory
    surface_ = host_.NewFrame();
    session_.Resize(ScreenGeometry::FullScreen(width, height));
    repaintAll_ = true;
    if (wasSleeping) ScheduleNextTick();
}

void HostShow::ScheduleNextTick() {
    if (finished_ || !clock_.isValid()) return;
    const qint64 now = clock_.nsecsElapsed();
    schedule_.PlanNext(now, session_.UnchangedTicksAhead(TickSchedule::kMostTicksSleptThrough));
    timer_.start(static_cast<int>(schedule_.WaitFrom(now) / 1'000'000));
}

bool HostShow::EndSleep() {
    if (schedule_.SleptTicks() == 0 || !timer_.isActive()) return false;
    timer_.stop();
    session_.SkipUnchangedTicks(schedule_.CutSleepShort(clock_.nsecsElapsed()));
    return true;
}

void HostShow::Tick() {
    session_.SkipUnchangedTicks(schedule_.TakeSleptTicks());
    const bool eventsCameIn = host_.WaitUntilRead();
    if (session_.Tick(surface_, canvas_) || repaintAll_) Present();
    session_.PrepareAhead(canvas_);
    ScheduleNextTick();
    // Between ticks, as the notifier would have told of them.
    if (eventsCameIn) host_.ReadEvents();
}

void HostShow::Present() {
    // Everything outside what was drawn is black in both frames, so only
    // the areas drawn now or in the last frame can differ. The view is one
    // the server paints black itself, so a view that lost its content, or
    // grew, needs no more: the server blackened what was lost, the pictures
    // go back, and the last frame's pictures are sent over wherever the
    // show moved them from.
    QRegion changed;
    for (const PixelRect& r : surface_.Drawn()) changed += QRect(r.left, r.top, r.width, r.height);
    for (const PixelRect& r : shownLastFrame_) changed += QRect(r.left, r.top, r.width, r.height);
    shownLastFrame_ = surface_.Drawn();
    repaintAll_ = false;
    std::vector<PixelRect> rects;
    for (const QRect& r : changed) rects.push_back({r.x(), r.y(), r.width(), r.height()});
    if (!rects.empty()) host_.Present(surface_, rects);
}

}  // namespace ravelmoor::qt
