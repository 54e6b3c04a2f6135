#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "platform/wayland/deferred_text_canvas.h"
#include "platform/wayland/output_surface.h"
#include "platform/wayland/seat_input.h"
#include "saver/saver_session.h"
#include "saver/tick_schedule.h"

struct wl_surface;

namespace ravelmoor::wayland {

class DisplayConnection;
class Output;

// The index in `outputs` of the one that shows the show (ChooseShowScreen
// over the described ones), or nullopt while none is described.
std::optional<std::size_t> ChooseShowOutput(const std::vector<const Output*>& outputs);

// The whole show output in device pixels, as the session is built with
// before its surface is configured; 1 x 1 when there is none yet.
ScreenGeometry ShowGeometry(const DisplayConnection& display);

// The full-screen show on Wayland: one surface on every output, the show on
// the one ChooseShowScreen picks and black on the others, following outputs
// that come and go. It runs the session once per frame, paced by the
// compositor's frame callbacks on the grid of the output's refresh rate,
// sleeps through ticks that change nothing, and sends only what changed.
// The pointer is hidden over every surface; any key or a real mouse
// movement ends it, as does a quit signal. The caption's text engine is
// started (`startTextEngine`) when the show first needs text, which is
// after its first frame is on its way.
class SaverWindow {
public:
    SaverWindow(DisplayConnection& display, SaverSession& session, ShellKind shell,
                std::function<void()> startTextEngine);
    ~SaverWindow();
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    enum class Ending {
        Closed,       // a key, the mouse, a signal or the compositor closed it
        DisplayLost,  // the compositor went away or refused us
    };
    // Shows the surfaces and runs the show until it ends.
    Ending Run();

    // What the window does when it goes: the surfaces go, then the session
    // finishes (the running flag is written false). Throws
    // SettingsWriteError. Runs once.
    void Finish();

private:
    void FollowOutputs(const Output* gone);
    void ChooseShowSurface();
    void ShowConfigured();
    void Tick();
    void Present(const Surface& frame);
    void PointerAt(wl_surface* surface, double x, double y);
    void RepickPointer(std::int64_t now);
    void Close() { closing_ = true; }
    OutputSurface::Events SurfaceEvents(const Output& output);

    DisplayConnection& display_;
    SaverSession& session_;
    const ShellKind shell_;
    std::vector<std::unique_ptr<OutputSurface>> surfaces_;
    OutputSurface* show_ = nullptr;
    std::unique_ptr<SeatInput> input_;
    // The show output's size in device pixels, as the session was told.
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    DeferredTextCanvas canvas_;
    TickSchedule schedule_;
    // What the frame on screen drew: the next one differs from it only
    // there and where it draws itself.
    std::vector<PixelRect> shownLastFrame_;
    // Until the pointer has been seen over a surface of ours, the
    // compositor is asked now and then to look where it is.
    std::int64_t nextRepick_ = -1;  // on DisplayConnection::Now's clock; -1 for none
    int repicksLeft_ = 0;
    bool pointerSeen_ = false;
    bool repaintAll_ = true;
    bool tickNow_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

}  // namespace ravelmoor::wayland
