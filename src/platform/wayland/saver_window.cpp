#include "platform/wayland/saver_window.h"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>

#include "platform/wayland/display_connection.h"
#include "platform/wayland/gnome_overview.h"
#include "platform/wayland/output.h"
#include "saver/show_screen.h"

namespace ravelmoor::wayland {
namespace {

// GNOME Shell grows a new window for 150 ms; on a busy machine its frames
// come late, so the compositor is asked again for a while.
constexpr std::int64_t kRepickEveryNs = 200'000'000;
constexpr int kMostRepicks = 16;

}  // namespace

std::optional<std::size_t> ChooseShowOutput(const std::vector<const Output*>& outputs) {
    std::vector<ScreenPlace> places;
    for (const Output* output : outputs) {
        const OutputPlace& p = output->Place();
        if (output->Described()) {
            places.push_back(ScreenPlace{p.name, p.left, p.top, p.width, p.height});
        } else {
            places.push_back(ScreenPlace{p.name, 0, 0, 0, 0});  // never chosen
        }
    }
    return ChooseShowScreen(places);
}

ScreenGeometry ShowGeometry(const DisplayConnection& display) {
    std::vector<const Output*> outputs;
    for (const auto& output : display.Outputs()) outputs.push_back(output.get());
    const auto chosen = ChooseShowOutput(outputs);
    if (!chosen) return ScreenGeometry::FullScreen(1, 1);
    const OutputPlace& place = outputs[*chosen]->Place();
    return ScreenGeometry::FullScreen(place.width * place.scale, place.height * place.scale);
}

SaverWindow::SaverWindow(DisplayConnection& display, SaverSession& session, ShellKind shell,
                         std::function<void()> startTextEngine)
    : display_(display), session_(session), shell_(shell), canvas_(std::move(startTextEngine)) {
    SeatInput::Events input;
    input.keyPressed = [this] { Close(); };
    input.pointerAt = [this](wl_surface* surface, double x, double y) { PointerAt(surface, x, y); };
    input_ = std::make_unique<SeatInput>(display_.BindSeat(), std::move(input));
    // Where there is no layer-shell the show is made of windows, and on
    // GNOME a window mapped over the Activities overview never gets the
    // keyboard.
    if (shell_ == ShellKind::Toplevel) LeaveGnomeOverview();
    display_.OnOutputsChanged([this](const Output* gone) { FollowOutputs(gone); });
    FollowOutputs(nullptr);
}

SaverWindow::~SaverWindow() {
    display_.OnOutputsChanged(nullptr);
    surfaces_.clear();
    input_.reset();
}

OutputSurface::Events SaverWindow::SurfaceEvents(const Output& output) {
    OutputSurface::Events events;
    events.configured = [this, &output] {
        if (show_ && &show_->Where() == &output) ShowConfigured();
    };
    events.closed = [this, &output] {
        // A toplevel asked to close ends the show, as closing its window
        // does elsewhere. A layer surface is closed when its output goes:
        // the output's removal follows and the show moves on.
        if (shell_ == ShellKind::Toplevel) {
            Close();
            return;
        }
        std::erase_if(surfaces_, [&](const auto& s) {
            if (&s->Where() != &output) return false;
            if (s.get() == show_) show_ = nullptr;
            return true;
        });
        ChooseShowSurface();
    };
    return events;
}

void SaverWindow::FollowOutputs(const Output* gone) {
    if (gone) {
        std::erase_if(surfaces_, [&](const auto& s) {
            if (&s->Where() != gone) return false;
            if (s.get() == show_) show_ = nullptr;
            return true;
        });
    }
    for (const auto& output : display_.Outputs()) {
        if (!output->Described() || output.get() == gone) continue;
        const bool covered = std::any_of(surfaces_.begin(), surfaces_.end(), [&](const auto& s) {
            return &s->Where() == output.get();
        });
        if (!covered) {
            surfaces_.push_back(
                std::make_unique<OutputSurface>(display_, *output, shell_, SurfaceEvents(*output)));
        }
    }
    ChooseShowSurface();
}

void SaverWindow::ChooseShowSurface() {
    // The show stays where it is while its output is there: a screen
    // plugged in does not move it.
    if (show_ || surfaces_.empty()) return;
    std::vector<const Output*> outputs;
    for (const auto& s : surfaces_) outputs.push_back(&s->Where());
    const auto chosen = ChooseShowOutput(outputs);
    if (!chosen) return;
    show_ = surfaces_[*chosen].get();
    show_->ShowFrames();
    const std::int32_t refresh = show_->Where().Place().refreshMilliHz;
    schedule_.SetFrameNanoseconds(refresh > 0 ? 1'000'000'000'000LL / refresh : 0);
    if (show_->Configured()) ShowConfigured();
}

void SaverWindow::ShowConfigured() {
    const int width = show_->DeviceWidth();
    const int height = show_->DeviceHeight();
    if (width != frameWidth_ || height != frameHeight_) {
        frameWidth_ = width;
        frameHeight_ = height;
        // Points at the output's density, so the caption keeps its size in
        // points on a dense screen, as the pictures keep theirs in pixels.
        canvas_.SetDotsPerInch(96.0 * show_->Scale());
    }
    // The frame is drawn whole afresh: the buffer it goes into may hold an
    // older one than the surface showed.
    session_.Resize(ScreenGeometry::FullScreen(width, height));
    repaintAll_ = true;
    // The first frame is drawn as soon as the size is known: a compositor
    // may give a surface focus only once it has shown something.
    tickNow_ = true;
    // Windows are animated onto the screen, which may leave a still
    // pointer unseen (PointerRepick); layer surfaces are not.
    if (shell_ == ShellKind::Toplevel && !pointerSeen_ && nextRepick_ < 0 && repicksLeft_ == 0) {
        nextRepick_ = DisplayConnection::Now() + kRepickEveryNs;
        repicksLeft_ = kMostRepicks;
    }
}

void SaverWindow::RepickPointer(std::int64_t now) {
    if (pointerSeen_ || !show_) {
        nextRepick_ = -1;
        return;
    }
    show_->RepickPointer();
    nextRepick_ = --repicksLeft_ > 0 ? now + kRepickEveryNs : -1;
    if (nextRepick_ < 0) show_->EndPointerRepick();
}

SaverWindow::Ending SaverWindow::Run() {
    while (!closing_) {
        const bool canDraw = show_ && show_->Configured() && frameWidth_ > 0 && frameHeight_ > 0;
        // Between a frame sent and the compositor's word that the next may
        // come, nothing is drawn: a hidden or sleeping output stops the show
        // where it stands, and it goes on from there.
        // So does one where every buffer is still the compositor's.
        const bool mayTick = canDraw && !show_->WaitingForFrame() && show_->CanTakeFrame();
        const std::int64_t now = DisplayConnection::Now();
        if (nextRepick_ >= 0 && now >= nextRepick_) RepickPointer(now);
        if (mayTick && (tickNow_ || now >= schedule_.DueAt())) {
            if (tickNow_) {
                // Ticks slept through so far are run up to now; the grid
                // starts afresh from this frame.
                session_.SkipUnchangedTicks(schedule_.CutSleepShort(now));
                schedule_.Start(now);
                tickNow_ = false;
            }
            Tick();
            continue;
        }
        // A frame sent, the next one due within a frame's time: the
        // compositor's word on the frame, the buffer it gives back and any
        // input are all taken at the tick, in one wake instead of three.
        // The tick runs when it would have anyway, and a key waits at most
        // that long.
        const std::int64_t due = schedule_.DueAt();
        const bool sleepToTick = canDraw && show_->WaitingForFrame() && due > now &&
                                 due - now <= schedule_.FrameNanoseconds();
        std::int64_t deadline = mayTick || sleepToTick ? due : -1;
        if (nextRepick_ >= 0 && (deadline < 0 || nextRepick_ < deadline)) deadline = nextRepick_;
        const DisplayConnection::Wake wake =
            sleepToTick ? display_.SleepUntil(deadline) : display_.Wait(deadline);
        switch (wake) {
            case DisplayConnection::Wake::Events:
                break;
            case DisplayConnection::Wake::QuitSignal:
                Close();
                break;
            case DisplayConnection::Wake::Lost:
                return Ending::DisplayLost;
        }
    }
    return Ending::Closed;
}

void SaverWindow::Tick() {
    session_.SkipUnchangedTicks(schedule_.TakeSleptTicks());
    // The frame is drawn straight into a buffer the compositor does not
    // hold (Run waits for one).
    Surface* frame = show_->BackFrame();
    if (!frame) {
        // The memory for one could not be had: the show stays where it is
        // and tries again a frame later.
        schedule_.PlanNext(DisplayConnection::Now(), 0);
        return;
    }
    // An unchanged frame sends nothing. A surface that lost what it showed
    // has had the session told to draw the whole frame (ShowConfigured).
    if (session_.Tick(*frame, canvas_)) Present(*frame);
    session_.PrepareAhead(canvas_);
    schedule_.PlanNext(DisplayConnection::Now(),
                       session_.UnchangedTicksAhead(TickSchedule::kMostTicksSleptThrough));
}

void SaverWindow::Present(const Surface& frame) {
    // Everything outside what was drawn is black in both frames, so only
    // the areas drawn now or in the frame on screen can differ.
    std::vector<PixelRect> changed = frame.Drawn();
    changed.insert(changed.end(), shownLastFrame_.begin(), shownLastFrame_.end());
    if (show_->Present(changed, repaintAll_)) {
        shownLastFrame_ = frame.Drawn();
        repaintAll_ = false;
    }
}

void SaverWindow::PointerAt(wl_surface* surface, double x, double y) {
    if (!pointerSeen_) {
        pointerSeen_ = true;
        nextRepick_ = -1;
        if (show_) show_->EndPointerRepick();
    }
    if (!show_) return;
    const auto over = std::find_if(surfaces_.begin(), surfaces_.end(),
                                   [&](const auto& s) { return s->Handle() == surface; });
    if (over == surfaces_.end()) return;
    // One space for every output, the compositor's layout, in the show's
    // device pixels, so the first position seen counts wherever the pointer
    // goes next and wherever the show is.
    const OutputPlace& at = (*over)->Where().Place();
    const int scale = show_->Scale();
    const auto px = static_cast<std::int32_t>(std::floor((at.left + x) * scale));
    const auto py = static_cast<std::int32_t>(std::floor((at.top + y) * scale));
    if (session_.MouseMoved(px, py)) Close();
}

void SaverWindow::Finish() {
    if (finished_) return;
    finished_ = true;
    // The screen comes back at once; the flag is written after.
    display_.OnOutputsChanged(nullptr);
    surfaces_.clear();
    show_ = nullptr;
    input_.reset();
    wl_display_flush(display_.Display());
    session_.Finish();
}

}  // namespace ravelmoor::wayland
