#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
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
// screen's refresh rate, as the full-screen window does. The host owns the
// keyboard, the mouse and the pointer's look; the show runs whether or not
// this program is active, which it never is.
class HostShow : public QObject {
public:
    // Needs no application object: nothing of Qt's runs before Start.
    HostShow(SaverSession& session, HostWindow& host);
    ~HostShow() override;

    // Shows the show's window with the first frame in it, before Qt has
    // started: the first frame holds no text, and the host's window is
    // Qt's business in nothing else.
    void ShowFirstFrame();
    // Starts the ticks, at the primary screen's refresh rate and density.
    // Needs the application object.
    void Start();
    // The host's window changed the area the show fills.
    void FollowArea();
    // The show's window lost what it showed.
    void Exposed();
    // Stops the ticks; the session finishes (its music stops).
    void Finish();

private:
    void Tick();
    void ScheduleNextTick();
    bool EndSleep();
    void MakeSurface();
    void Present();

    SaverSession& session_;
    HostWindow& host_;
    Surface surface_;
    PainterTextCanvas canvas_;
    std::vector<PixelRect> shownLastFrame_;
    bool repaintAll_ = true;
    bool finished_ = false;
    QTimer timer_;
    QElapsedTimer clock_;
    TickSchedule schedule_;
};

}  // namespace ravelmoor::qt
