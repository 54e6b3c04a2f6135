#include "saver/tick_schedule.h"

#include <gtest/gtest.h>

namespace ravelmoor {
namespace {

constexpr std::int64_t kFrame = 10'000'000;  // 100 Hz, round numbers

TEST(TickSchedule, KeepsAFixedGridAndStartsAfreshAfterAStall) {
    TickSchedule schedule(kFrame);
    schedule.Start(0);
    EXPECT_EQ(schedule.PlanNext(3'000'000, 0), kFrame);  // a tick run late keeps the grid
    EXPECT_EQ(schedule.WaitFrom(3'000'000), kFrame - 3'000'000);
    EXPECT_EQ(schedule.PlanNext(kFrame + 1, 0), 2 * kFrame);
    // Half a second lost: the next tick is due at once, the grid moves.
    EXPECT_EQ(schedule.PlanNext(70 * kFrame + 5, 0), 70 * kFrame + 5);
    EXPECT_EQ(schedule.WaitFrom(70 * kFrame + 9), 0);
    EXPECT_EQ(schedule.PlanNext(70 * kFrame + 6, 0), 71 * kFrame + 5);
}

TEST(TickSchedule, SleepsThroughUnchangedTicksAndHandsThemOverAtTheWake) {
    TickSchedule schedule(kFrame);
    schedule.Start(0);
    EXPECT_EQ(schedule.PlanNext(0, 25), 26 * kFrame);
    EXPECT_EQ(schedule.SleptTicks(), 25);
    EXPECT_EQ(schedule.TakeSleptTicks(), 25);
    EXPECT_EQ(schedule.TakeSleptTicks(), 0);
    EXPECT_EQ(schedule.PlanNext(26 * kFrame, 0), 27 * kFrame);
    // However still the show, it wakes once a kMostTicksSleptThrough frames.
    schedule.PlanNext(27 * kFrame, 1000);
    EXPECT_EQ(schedule.SleptTicks(), TickSchedule::kMostTicksSleptThrough);
    EXPECT_EQ(schedule.DueAt(), (28 + TickSchedule::kMostTicksSleptThrough) * kFrame);
    schedule.PlanNext(0, -3);
    EXPECT_EQ(schedule.SleptTicks(), 0);
}

TEST(TickSchedule, AnEarlyWakeRunsOnlyTheSleptTicksWhoseTimeHasCome) {
    // Slept ticks due at 1, 2, ... 10 frames after a tick at 0; the planned one at 11.
    struct Case {
        std::int64_t wokenAt;
        int ticksDue;
        std::int64_t nextDue;  // planned right after, with nothing slept
    };
    const Case cases[] = {
        {kFrame / 2, 0, kFrame},             // before the first: none, grid unchanged
        {kFrame, 1, 2 * kFrame},             // exactly at the first
        {3 * kFrame + 1, 3, 4 * kFrame},     // three have come
        {10 * kFrame + 9, 10, 11 * kFrame},  // all of them, the planned one not yet
        {40 * kFrame, 10, 40 * kFrame},      // long after: the grid starts afresh
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wokenAt);
        TickSchedule schedule(kFrame);
        schedule.Start(0);
        schedule.PlanNext(0, 10);
        EXPECT_EQ(schedule.CutSleepShort(c.wokenAt), c.ticksDue);
        EXPECT_EQ(schedule.SleptTicks(), 0);
        EXPECT_EQ(schedule.PlanNext(c.wokenAt, 0), c.nextDue);
    }
    TickSchedule awake(kFrame);
    awake.Start(0);
    awake.PlanNext(0, 0);
    EXPECT_EQ(awake.CutSleepShort(5 * kFrame), 0);
    EXPECT_EQ(awake.PlanNext(5 * kFrame, 0), 5 * kFrame);
}

TEST(TickSchedule, AFrameTimeOfNothingKeepsSixtyHertz) {
    TickSchedule schedule(0);
    EXPECT_EQ(schedule.FrameNanoseconds(), TickSchedule::kSixtyHertz);
    schedule.SetFrameNanoseconds(-5);
    EXPECT_EQ(schedule.FrameNanoseconds(), TickSchedule::kSixtyHertz);
    schedule.SetFrameNanoseconds(6'944'444);  // 144 Hz
    EXPECT_EQ(schedule.FrameNanoseconds(), 6'944'444);
}

}  // namespace
}  // namespace ravelmoor
