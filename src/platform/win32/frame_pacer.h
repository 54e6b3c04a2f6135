#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>

#include "saver/tick_schedule.h"

namespace ravelmoor::win32 {

// Keeps the show at one tick per display refresh without spinning a core,
// and sleeps through the ticks that would leave the screen as it is (the
// core's TickSchedule says which, and when the next tick is due). The wait
// is the message wait's own time-out, at the millisecond timer resolution
// the pacer asks for while it lives. Where the desktop compositor runs,
// DwmFlush after each present also waits for its next pass, which follows
// the vertical blank: the frame then lands on the display's own beat, and
// the grid of tick times only paces the ticks that present nothing. Where
// DwmFlush returns at once (as under Wine), the grid alone sets the pace.
class FramePacer {
public:
    explicit FramePacer(int refreshHz);
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // The next tick is due at once, and the grid starts afresh from there:
    // at the start, and after a pause (the program was not active).
    void Restart();

    // Plans the tick after the one just run, with `unchangedAhead` ticks
    // to sleep through before it.
    void PlanNext(int unchangedAhead);

    // Waits until the planned tick is due or a message is waiting,
    // whichever comes first; true when the tick is due.
    bool WaitForTickOrMessage();

    // Whether the last WaitForTickOrMessage waited and its time ran out:
    // the queue had nothing in it for the whole wait, unless a message
    // came in as the time ran out. False when the tick was due at once.
    bool WaitRanOut() const { return waitRanOut_; }

    // The planned tick has come: how many ticks were slept through, which
    // run first, without drawing.
    int TakeSleptTicks() { return schedule_.TakeSleptTicks(); }

    // The sleep ends early (the program is no longer active, the window
    // changed): how many of the ticks slept through were due by now, which
    // run; the others are dropped and the next plan goes on from there.
    int CutSleepShort() { return schedule_.CutSleepShort(Now()); }

    // Whether the planned tick comes after ticks slept through.
    bool Sleeping() const { return schedule_.SleptTicks() > 0; }

    // Called after a frame has been presented.
    void FramePresented();

private:
    std::int64_t Now() const;  // nanoseconds on the performance counter

    TickSchedule schedule_;
    bool compositorPaces_ = false;
    bool waitRanOut_ = false;
    bool raisedTimerResolution_ = false;
    LONGLONG ticksPerSecond_ = 1;
};

// The display's refresh rate in hertz, or 60 where the driver does not say.
int DisplayRefreshHz();

}  // namespace ravelmoor::win32
