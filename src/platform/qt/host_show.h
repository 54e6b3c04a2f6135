#pragma once

#include <cstdint>
#include <vector>

#include "gfx/surface.h"
#include "platform/qt/host_window.h"
#include "platform/qt/text_canvas.h"
#include "saver/saver_session.h"
#include "saver/tick_schedule.h"

namespace ravelmoor::qt {

// The show inside a host's window: it runs the session once per frame
// into a core surface of the shown area's size, in the server's pixels,
// sends the host window only what changed (nothing when the frame did not
// change), sleeps through unchanged ticks and paces itself to the primary
// monitor's refresh rate, as the full-screen window does, in a loop of its
// own that waits on the server, the quit signals and the next tick. The
// host owns the keyboard, the mouse and the pointer's look; the show runs
// whether or not this program is active, which it never is.
class HostShow {
public:
    HostShow(SaverSession& session, HostWindow& host);
    ~HostShow();
    HostShow(const HostShow&) = delete;
    HostShow& operator=(const HostShow&) = delete;

    // Shows the show's window with the first frame in it, before Qt has
    // started: the first frame holds no text.
    void ShowFirstFrame();
    // Runs the show until a quit signal comes or the host's window goes.
    // Needs the application object, for the caption's text.
    void Run();
    // The session finishes (its music stops).
    void Finish();

private:
    void FollowArea();
    void Exposed();
    void Tick();
    void PlanNext(std::int64_t now);
    bool EndSleep();
    void MakeSurface();
    void Present();

    SaverSession& session_;
    HostWindow& host_;
    Surface surface_;
    PainterTextCanvas canvas_;
    std::vector<PixelRect> shownLastFrame_;
    std::vector<PixelRect> presentRects_;  // kept, so the present reuses their room
    std::vector<PixelRect> sentSoFar_;     // the same
    bool repaintAll_ = true;
    bool ending_ = false;
    bool finished_ = false;
    TickSchedule schedule_;
};

}  // namespace ravelmoor::qt
