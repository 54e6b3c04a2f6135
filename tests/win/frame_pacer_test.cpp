#include "platform/win32/frame_pacer.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace ravelmoor {
namespace {

using win32::FramePacer;

// Makes the thread's message queue, then leaves a message in it.
void PostToThisThread() {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));
}

void EmptyTheQueue() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(FramePacer, AfterARestartTheTickIsDueAtOnce) {
    FramePacer pacer(60);
    EXPECT_TRUE(pacer.WaitForTickOrMessage());
    EXPECT_FALSE(pacer.WaitRanOut()) << "there was no wait";
    EXPECT_FALSE(pacer.Sleeping());
    EXPECT_EQ(pacer.TakeSleptTicks(), 0);
}

// The message loop leaves the queue unread after a wait whose time ran out,
// so the pacer tells such a wait from one a message ended.
TEST(FramePacer, AWaitTellsWhetherItsTimeRanOut) {
    FramePacer pacer(2);  // a long frame, so the wait is a real one
    EXPECT_TRUE(pacer.WaitForTickOrMessage());
    pacer.PlanNext(0);
    PostToThisThread();
    EXPECT_FALSE(pacer.WaitForTickOrMessage());
    EXPECT_FALSE(pacer.WaitRanOut());
    EmptyTheQueue();
    while (!pacer.WaitForTickOrMessage()) EmptyTheQueue();
    EXPECT_TRUE(pacer.WaitRanOut());
}

// A still show sleeps through its unchanged ticks; a message ends the
// wait without the tick, and the sleep goes on until something cuts it.
TEST(FramePacer, AMessageEndsTheWaitButNotTheSleep) {
    FramePacer pacer(60);
    pacer.PlanNext(TickSchedule::kMostTicksSleptThrough);
    EXPECT_TRUE(pacer.Sleeping());
    PostToThisThread();
    EXPECT_FALSE(pacer.WaitForTickOrMessage());
    EXPECT_FALSE(pacer.WaitRanOut());
    EmptyTheQueue();
    EXPECT_TRUE(pacer.Sleeping());
    // Cut at once, before the first slept tick was due: none of them runs,
    // and the next tick keeps to the grid.
    EXPECT_EQ(pacer.CutSleepShort(), 0);
    EXPECT_FALSE(pacer.Sleeping());
}

TEST(FramePacer, ThePlannedTickComesWithTheTicksSleptThrough) {
    FramePacer pacer(1000);  // a short frame, so the sleep is short
    pacer.PlanNext(3);
    EmptyTheQueue();
    while (!pacer.WaitForTickOrMessage()) EmptyTheQueue();
    EXPECT_EQ(pacer.TakeSleptTicks(), 3);
    EXPECT_FALSE(pacer.Sleeping());
}

}  // namespace
}  // namespace ravelmoor
