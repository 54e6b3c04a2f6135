#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace ravelmoor::win32 {

// Keeps the show at one frame per display refresh without spinning a core.
// Where the desktop compositor runs, DwmFlush after each present waits for
// its next pass, which follows the vertical blank. Where it does not run,
// or where DwmFlush returns at once (as under Wine), a waitable timer at
// the display's refresh rate sets the pace, and the wait for it lets
// window messages through.
class FramePacer {
public:
    enum class Method { Compositor, Timer };

    explicit FramePacer(int refreshHz);
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Waits until the next frame is due or a message is waiting, whichever
    // comes first; true when the frame is due.
    bool WaitForFrameOrMessage();

    // Called after a frame has been presented.
    void FramePresented();

    // After a pause (the program was not active) the next frame is due at
    // once, and the pace starts afresh from there.
    void Restart();

    Method CurrentMethod() const { return method_; }
    int RefreshHz() const { return refreshHz_; }

private:
    LONGLONG Now() const;
    void UseTimer();

    int refreshHz_;
    Method method_ = Method::Timer;
    HANDLE timer_ = nullptr;
    bool raisedTimerResolution_ = false;
    LONGLONG ticksPerSecond_ = 1;
    LONGLONG period_ = 0;      // in performance-counter ticks
    LONGLONG nextDue_ = 0;     // timer method: when the next frame is due
    LONGLONG lastPresent_ = 0; // compositor method: when the last flush returned
    int quickFlushes_ = 0;
};

// The display's refresh rate in hertz, or 60 where the driver does not say.
int DisplayRefreshHz();

}  // namespace ravelmoor::win32
