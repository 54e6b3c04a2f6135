#pragma once

#include <cstdint>

namespace ravelmoor {

// When the show's ticks are due: one per frame on a fixed grid of frame
// times, with the ticks that would leave the screen as it is slept through.
//
// Most of the show stands still (the pause after the title, every hold).
// Those ticks cost a wake each for nothing, so a platform sleeps through
// them and runs them all at once, without drawing, when the next tick that
// changes the frame is due: a still show costs one wake a second instead of
// one a frame, and the show's count of frames is the same. Input, exposure
// and resizing still wake the platform; it then runs only the slept ticks
// whose time has come and plans again from there.
//
// Times are nanoseconds on any clock that never goes back. Every platform
// uses this one rule: Qt's timer, the Wayland loop and Win32's waitable
// timer only turn its due times into waits.
class TickSchedule {
public:
    // A still show wakes at least this often, so a change of the music or
    // of the window is never far from a tick.
    static constexpr int kMostTicksSleptThrough = 60;
    static constexpr std::int64_t kSixtyHertz = 16'666'667;

    explicit TickSchedule(std::int64_t frameNanoseconds = kSixtyHertz);

    // The display's frame time; 0 or less keeps 60 Hz.
    void SetFrameNanoseconds(std::int64_t frameNanoseconds);
    std::int64_t FrameNanoseconds() const { return frame_; }

    // Starts the grid afresh, as if a tick had run at `now`.
    void Start(std::int64_t now);

    // Plans the tick after the one just run: one frame after it on the
    // grid, or `now` when that time has passed (after a stall the show
    // starts afresh instead of running frames back to back to catch up),
    // and then `unchangedAhead` frames later (at most
    // kMostTicksSleptThrough), sleeping through the ticks that leave the
    // frame as it is. Returns when the planned tick is due.
    std::int64_t PlanNext(std::int64_t now, int unchangedAhead);

    // When the planned tick is due.
    std::int64_t DueAt() const { return dueAt_; }
    // Nanoseconds from `now` until it is due; 0 when it is due already.
    std::int64_t WaitFrom(std::int64_t now) const;

    // The planned tick has come: the ticks slept through on the way, which
    // the platform runs without drawing before it runs this one.
    int TakeSleptTicks();

    // Woken before the planned tick (the show paused, the window changed):
    // of the ticks slept through, those due by `now`, which the platform
    // runs; the rest are dropped. The next PlanNext goes on from the last
    // of them. Returns 0 when nothing was being slept through.
    int CutSleepShort(std::int64_t now);

    // Ticks slept through until the planned one.
    int SleptTicks() const { return slept_; }

private:
    std::int64_t frame_;
    std::int64_t lastTickAt_ = 0;  // on the grid
    std::int64_t dueAt_ = 0;
    int slept_ = 0;
};

}  // namespace ravelmoor
