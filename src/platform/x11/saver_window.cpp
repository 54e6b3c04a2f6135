#include "platform/x11/saver_window.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/posix/quit_signal_pipe.h"

namespace ravelmoor::x11 {
namespace {

std::int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

ScreenGeometry GeometryOf(const Monitor& monitor, int width, int height) {
    ScreenGeometry g =
        ScreenGeometry::FullScreen(std::max(1, monitor.width), std::max(1, monitor.height));
    g.clientWidth = width;
    g.clientHeight = height;
    return g;
}

}  // namespace

ScreenGeometry ShowGeometry(const Display& display) {
    const std::vector<Monitor> monitors = ReadMonitors(display.Connection(), display.Screen());
    const Monitor& show = monitors[ShowMonitor(monitors)];
    return ScreenGeometry::FullScreen(std::max(1, show.width), std::max(1, show.height));
}

SaverWindow::SaverWindow(Display& display, SaverSession& session, TextCanvas& canvas,
                         std::function<void()> firstFrameShown)
    : display_(display),
      connection_(display.Connection()),
      session_(session),
      canvas_(canvas),
      firstFrameShown_(std::move(firstFrameShown)),
      windows_(display.Connection(), display.Screen()) {
    std::string error;
    const std::optional<PixelFormat> format =
        ScreenPixelFormat(xcb_get_setup(connection_), &display_.Screen(), error);
    if (!format) throw std::runtime_error(error);
    format_ = *format;
    monitors_ = ReadMonitors(connection_, display_.Screen());
    where_ = monitors_[ShowMonitor(monitors_)];
    schedule_.SetFrameNanoseconds(FrameNanoseconds(connection_, display_.Screen(), where_));
    randrEvents_ = WatchMonitors(connection_, display_.Screen());
    window_ = windows_.Create(where_, XCB_NONE, true);
}

SaverWindow::~SaverWindow() {
    shmPresenter_.reset();
    putImage_.reset();
    covers_.reset();
    if (window_ != XCB_NONE && !display_.Lost()) {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
}

bool SaverWindow::Ours(xcb_window_t window) const {
    return window == window_ || (covers_ && covers_->Holds(window));
}

SaverWindow::Ending SaverWindow::Run() {
    // Asked once: the window's pixels are the screen's and stay so.
    holdsSurfacePixels_ = HoldsSurfacePixels(connection_, window_);
    MakeSurface(where_.width, where_.height);
    xcb_map_window(connection_, window_);
    covers_ = std::make_unique<ScreenCovers>(connection_, windows_, window_);
    covers_->Follow(monitors_, ShowMonitor(monitors_));
    xcb_flush(connection_);

    while (!closing_) {
        // Frames that each take longer than the refresh time never let the
        // loop reach its wait, where the pipe is read: a host's SIGTERM must
        // end the show all the same.
        if (posix::QuitSignalCaught()) break;
        ReadEvents();
        if (display_.Lost()) return Ending::DisplayLost;
        if (closing_) break;
        const bool mayTick = CanDraw() && active_;
        const std::int64_t now = Now();
        if (mayTick && (tickNow_ || now >= schedule_.DueAt())) {
            if (tickNow_) {
                // The first frame goes up the moment the window can show
                // it, not at the next step of a grid that began before.
                session_.SkipUnchangedTicks(schedule_.CutSleepShort(now));
                schedule_.Start(now);
                tickNow_ = false;
            }
            Tick();
            continue;
        }
        xcb_flush(connection_);
        pollfd watched[2] = {{display_.Fd(), POLLIN, 0}, {posix::QuitSignalFd(), POLLIN, 0}};
        const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
        timespec timeout{};
        timespec* limit = nullptr;
        if (mayTick) {
            const std::int64_t wait = std::max<std::int64_t>(0, schedule_.DueAt() - now);
            timeout.tv_sec = static_cast<time_t>(wait / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(wait % 1'000'000'000);
            limit = &timeout;
        }
        if (ppoll(watched, count, limit, nullptr) < 0) continue;  // a signal: the pipe says which
        if ((watched[1].revents & POLLIN) && posix::TakeQuitSignals()) closing_ = true;
        // A server gone shows as the socket's end, which the next read finds.
    }
    return Ending::Closed;
}

void SaverWindow::ReadEvents() {
    // What the events ask that needs the server's answer is done once they
    // are all read; the answers may bring more.
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            Handle(*event);
            std::free(event);
        }
        if (display_.Lost() || (!monitorsChanged_ && !focusToCheck_)) return;
        if (monitorsChanged_) {
            monitorsChanged_ = false;
            FollowMonitors();
        }
        if (focusToCheck_) {
            focusToCheck_ = false;
            CheckFocus();
        }
    }
}

void SaverWindow::Handle(const xcb_generic_event_t& event) {
    if (TellsOfMonitors(event, display_.Screen(), randrEvents_)) {
        monitorsChanged_ = true;
        return;
    }
    switch (event.response_type & 0x7f) {
        case XCB_EXPOSE: {
            const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
            if (expose.window != window_ || expose.count != 0) break;
            exposed_ = true;
            repaintAll_ = true;
            if (!presentedOnce_) {
                tickNow_ = true;
            } else if (schedule_.SleptTicks() > 0 && CanDraw()) {
                Present();  // the surface holds the frame of every tick slept through
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
            if (map.window != window_) break;
            mapped_ = true;
            windows_.Activate(window_);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto& unmap = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
            if (unmap.window != window_) break;
            mapped_ = false;
            exposed_ = false;
            EndSleep();
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            if (configure.window == window_) MakeSurface(configure.width, configure.height);
            break;
        }
        case XCB_KEY_PRESS: {
            const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
            if (Ours(key.event)) closing_ = true;
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            if (motion.event == window_) {
                PointerAt(motion.event_x, motion.event_y);
            } else if (Ours(motion.event)) {
                PointerAt(motion.root_x - where_.left, motion.root_y - where_.top);
            }
            break;
        }
        case XCB_FOCUS_IN: {
            const auto& focus = reinterpret_cast<const xcb_focus_in_event_t&>(event);
            if (!Ours(focus.event) || focus.detail == XCB_NOTIFY_DETAIL_POINTER) break;
            focusToCheck_ = false;
            SetActive(true);
            break;
        }
        case XCB_FOCUS_OUT: {
            const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&>(event);
            if (!Ours(focus.event) || focus.mode == XCB_NOTIFY_MODE_GRAB ||
                focus.detail == XCB_NOTIFY_DETAIL_INFERIOR ||
                focus.detail == XCB_NOTIFY_DETAIL_POINTER) {
                break;
            }
            // The focus may only be going to another window of the show's.
            focusToCheck_ = true;
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (Ours(message.window) && windows_.AnswerClientMessage(message)) closing_ = true;
            break;
        }
        default:
            // Errors among them: a focus given to a window the window
            // manager has just unmapped, say. Nothing to do.
            break;
    }
}

void SaverWindow::CheckFocus() {
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    const bool ours = focus && Ours(focus->focus);
    std::free(focus);
    SetActive(ours);
}

void SaverWindow::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    // The show stands still while another program is active and goes on
    // where it stopped when this one is active again.
    if (!active_) {
        EndSleep();
    } else if (!presentedOnce_) {
        tickNow_ = true;
    } else {
        schedule_.PlanNext(
            Now(),
            CanDraw() ? session_.UnchangedTicksAhead(TickSchedule::kMostTicksSleptThrough) : 0);
    }
}

void SaverWindow::FollowMonitors() {
    monitors_ = ReadMonitors(connection_, display_.Screen());
    const std::size_t show = ShowMonitor(monitors_);
    // A monitor given a new mode or position, or another made primary: the
    // show moves over it and takes its size.
    if (!monitors_[show].SamePlace(where_)) {
        where_ = monitors_[show];
        windows_.Place(window_, where_);
    } else {
        where_ = monitors_[show];
    }
    covers_->Follow(monitors_, show);
    xcb_flush(connection_);
}

void SaverWindow::MakeSurface(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == surface_.Width() && height == surface_.Height()) return;
    // The ticks slept through so far are spent; the new surface is drawn
    // at the next frame.
    const bool wasSleeping = EndSleep();
    // A surface that takes over from another is sent whole once: the
    // window may still show the old one's pictures anywhere. The first
    // needs only its own pictures, where the server has painted black.
    repaintWhole_ = !surface_.IsEmpty();
    surface_ = Surface();
    shmPresenter_.reset();
    if (holdsSurfacePixels_) {
        shmPresenter_ = ShmPresenter::ForWindow(connection_, window_, width, height);
    }
    if (shmPresenter_) {
        surface_ = Surface::ViewOfZeros(shmPresenter_->Pixels(), width, height, width);
    } else {
        surface_ = Surface::ForScreen(width, height);
        if (!putImage_)
            putImage_ = std::make_unique<PutImagePresenter>(connection_, window_, format_);
    }
    session_.Resize(GeometryOf(where_, width, height));
    repaintAll_ = true;
    if (wasSleeping) {
        schedule_.PlanNext(
            Now(),
            CanDraw() ? session_.UnchangedTicksAhead(TickSchedule::kMostTicksSleptThrough) : 0);
    }
}

bool SaverWindow::EndSleep() {
    if (schedule_.SleptTicks() == 0) return false;
    session_.SkipUnchangedTicks(schedule_.CutSleepShort(Now()));
    return true;
}

void SaverWindow::Tick() {
    session_.SkipUnchangedTicks(schedule_.TakeSleptTicks());
    if (shmPresenter_) shmPresenter_->WaitUntilRead();
    // An unchanged frame sends nothing, unless the window lost what it showed.
    if (session_.Tick(surface_, canvas_) || repaintAll_) Present();
    if (presentedOnce_ && firstFrameShown_) {
        xcb_flush(connection_);
        const std::function<void()> shown = std::move(firstFrameShown_);
        firstFrameShown_ = nullptr;
        shown();
    }
    session_.PrepareAhead(canvas_);
    schedule_.PlanNext(Now(), session_.UnchangedTicksAhead(TickSchedule::kMostTicksSleptThrough));
}

void SaverWindow::Present() {
    // Everything outside what was drawn is black in both frames, so only
    // the areas drawn now or in the last frame can differ. The server
    // paints the window black itself, so what a window that lost its
    // content needs is the same: the server blackened what was lost, the
    // pictures go back.
    // Pictures that overlap are sent once where they do: the rectangles
    // sent share no pixel.
    const std::vector<PixelRect>& drawn = surface_.Drawn();
    presentRects_.clear();
    AppendDisjoint(drawn, presentRects_, sentSoFar_);
    AppendDisjoint(shownLastFrame_, presentRects_, sentSoFar_);
    if (repaintWhole_)
        presentRects_.assign(1, PixelRect{0, 0, surface_.Width(), surface_.Height()});
    shownLastFrame_ = drawn;
    repaintAll_ = false;
    repaintWhole_ = false;
    presentedOnce_ = true;
    if (presentRects_.empty()) return;
    if (shmPresenter_) {
        shmPresenter_->Present(presentRects_);
    } else {
        putImage_->Present(surface_, presentRects_);
    }
}

void SaverWindow::PointerAt(int x, int y) {
    if (session_.MouseMoved(x, y)) closing_ = true;
}

void SaverWindow::Finish() {
    if (finished_) return;
    finished_ = true;
    // The screen and the pointer come back at once; the flag is written after.
    shmPresenter_.reset();
    putImage_.reset();
    covers_.reset();
    if (!display_.Lost()) {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
    window_ = XCB_NONE;
    session_.Finish();
}

}  // namespace ravelmoor::x11
