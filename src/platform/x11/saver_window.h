#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "platform/x11/display.h"
#include "platform/x11/full_screen_window.h"
#include "platform/x11/monitors.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/put_image_presenter.h"
#include "platform/x11/screen_covers.h"
#include "platform/x11/shm_presenter.h"
#include "saver/saver_session.h"
#include "saver/tick_schedule.h"

namespace ravelmoor::x11 {

// The whole show monitor in the screen's pixels, as the session is built
// with before its window exists.
ScreenGeometry ShowGeometry(const Display& display);

// The full-screen show on X11: its own window over the primary monitor and
// a black one over every other, following monitors that come and go, the
// pointer hidden over all of them; any key or a real mouse movement ends
// it, as does a quit signal. It runs the session once per frame into a
// surface of the window's size, paced to the monitor's refresh rate, sends
// only what changed (through shared memory where the server can read it),
// sleeps through ticks that change nothing, and stands still while another
// program has the keyboard. Its own loop waits on the server, the quit
// signals and the next tick.
class SaverWindow {
public:
    // `canvas` writes the caption; `firstFrameShown` is called once the
    // first frame has gone up, before anything of the caption is asked of
    // the canvas (the first frame holds no text).
    SaverWindow(Display& display, SaverSession& session, TextCanvas& canvas,
                std::function<void()> firstFrameShown);
    ~SaverWindow();
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    enum class Ending {
        Closed,       // a key, the mouse, a signal or the window manager closed it
        DisplayLost,  // the X server went away
    };
    // Shows the windows and runs the show until it ends.
    Ending Run();

    // What the window does when it goes: the windows go (the pointer comes
    // back), then the session finishes (the running flag is written
    // false). Throws SettingsWriteError. Runs once.
    void Finish();

private:
    void ReadEvents();
    void Handle(const xcb_generic_event_t& event);
    void FollowMonitors();
    void CheckFocus();
    void SetActive(bool active);
    void MakeSurface(int width, int height);
    void Tick();
    void Present();
    bool EndSleep();
    void PointerAt(int x, int y);
    bool Ours(xcb_window_t window) const;
    bool CanDraw() const { return mapped_ && exposed_ && !surface_.IsEmpty(); }

    Display& display_;
    xcb_connection_t* connection_;
    SaverSession& session_;
    TextCanvas& canvas_;
    std::function<void()> firstFrameShown_;
    FullScreenWindows windows_;
    xcb_window_t window_ = XCB_NONE;
    std::unique_ptr<ScreenCovers> covers_;
    std::vector<Monitor> monitors_;
    Monitor where_;  // the show's monitor
    int randrEvents_ = -1;
    PixelFormat format_;
    bool holdsSurfacePixels_ = false;
    std::unique_ptr<ShmPresenter> shmPresenter_;
    std::unique_ptr<PutImagePresenter> putImage_;
    Surface surface_;
    std::vector<PixelRect> shownLastFrame_;
    std::vector<PixelRect> presentRects_;  // kept, so the present reuses their room
    std::vector<PixelRect> sentSoFar_;     // the same
    TickSchedule schedule_;
    bool mapped_ = false;
    bool exposed_ = false;
    bool active_ = true;
    bool repaintAll_ = true;
    bool repaintWhole_ = false;
    bool presentedOnce_ = false;
    bool tickNow_ = false;
    bool monitorsChanged_ = false;
    bool focusToCheck_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

}  // namespace ravelmoor::x11
