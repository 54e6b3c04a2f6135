#include "platform/qt/host_show.h"

#include <poll.h>

#include <algorithm>
#include <ctime>

#include "platform/posix/quit_signal_pipe.h"
#include "platform/x11/monitors.h"
#include "platform/x11/screen_density.h"

namespace ravelmoor::qt {
namespace {

std::int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

HostShow::HostShow(SaverSession& session, HostWindow& host) : session_(session), host_(host) {}

HostShow::~HostShow() = default;

void HostShow::ShowFirstFrame() {
    host_.ShowView();
    MakeSurface();
    schedule_.Start(Now());
    // The view is a child of the host's window (or lies on the root), which
    // no window manager holds back: the server maps it at once, in the order
    // of the requests, so the first frame goes up now, behind the map.
    session_.Tick(surface_, canvas_);
    Present();
}

void HostShow::Run() {
    xcb_connection_t* connection = host_.Connection();
    const std::vector<x11::Monitor> monitors = x11::ReadMonitors(connection, host_.Screen());
    schedule_.SetFrameNanoseconds(
        x11::FrameNanoseconds(connection, host_.Screen(), monitors[x11::ShowMonitor(monitors)]));
    // Points are taken at the screen's density, as in the full-screen
    // show: the caption keeps its size in points on a dense screen.
    canvas_.SetDotsPerInch(x11::CaptionDotsPerInch(connection, host_.Screen()));
    host_.Watch([this] { FollowArea(); }, [this] { Exposed(); }, [this] { ending_ = true; });
    // What the first frame left for later: the caption's font, found
    // between the first two frames as after any other.
    session_.PrepareAhead(canvas_);
    PlanNext(Now());

    while (!ending_) {
        // Late frames run tick after tick without a wait: the signal is
        // seen here too (nothing else ends a show in the root window).
        if (posix::QuitSignalCaught()) break;
        host_.ReadEvents();
        if (ending_) break;
        const std::int64_t now = Now();
        if (now >= schedule_.DueAt()) {
            Tick();
            continue;
        }
        pollfd watched[2] = {{host_.Fd(), POLLIN, 0}, {posix::QuitSignalFd(), POLLIN, 0}};
        const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
        const std::int64_t wait = schedule_.DueAt() - now;
        timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                         static_cast<long>(wait % 1'000'000'000)};
        if (ppoll(watched, count, &timeout, nullptr) < 0) continue;  // the pipe says which signal
        if ((watched[1].revents & POLLIN) && posix::TakeQuitSignals()) break;
        // A server gone shows as the socket's end, which the next read finds.
    }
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
    if (wasSleeping) PlanNext(Now());
}

void HostShow::PlanNext(std::int64_t now) {
    schedule_.PlanNext(now, session_.UnchangedTicksAhead(TickSchedule::kMostTicksSleptThrough));
}

bool HostShow::EndSleep() {
    if (schedule_.SleptTicks() == 0) return false;
    session_.SkipUnchangedTicks(schedule_.CutSleepShort(Now()));
    return true;
}

void HostShow::Tick() {
    session_.SkipUnchangedTicks(schedule_.TakeSleptTicks());
    host_.WaitUntilRead();
    if (session_.Tick(surface_, canvas_) || repaintAll_) Present();
    session_.PrepareAhead(canvas_);
    PlanNext(Now());
}

void HostShow::Present() {
    // Everything outside what was drawn is black in both frames, so only
    // the areas drawn now or in the last frame can differ. The view is one
    // the server paints black itself, so a view that lost its content, or
    // grew, needs no more: the server blackened what was lost, the pictures
    // go back, and the last frame's pictures are sent over wherever the
    // show moved them from. Pictures that overlap are sent once where they
    // do.
    const std::vector<PixelRect>& drawn = surface_.Drawn();
    presentRects_.clear();
    AppendDisjoint(drawn, presentRects_, sentSoFar_);
    AppendDisjoint(shownLastFrame_, presentRects_, sentSoFar_);
    shownLastFrame_ = drawn;
    repaintAll_ = false;
    if (!presentRects_.empty()) host_.Present(surface_, presentRects_);
}

}  // namespace ravelmoor::qt
