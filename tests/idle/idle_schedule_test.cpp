/*
 * Drives an IdleSchedule through sequences of session events and compares the action it answers at
 * each step. Feed turns an event of the table into the matching call. Each case gets a fresh
 * schedule, so state carries over from step to step but not from case to case. The second test
 * calls the schedule directly, because Feed's Timer event can only report that no inhibitor is
 * held.
 */
#include "platform/idle/idle_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelmoor::idle {
namespace {

using Action = IdleSchedule::Action;

// One thing that happens to the idle copy, and what the schedule must
// answer to it.
enum class Event { Idle, IdleInhibited, Active, ShowEnded, Released, ReleasedStillHeld, Timer };
struct Step {
    Event event;
    Action expected;
};

// The flag passed on says whether an inhibitor is held at that moment: true for IdleInhibited and
// ReleasedStillHeld, false for Idle, Released and Timer.
Action Feed(IdleSchedule& schedule, Event event) {
    switch (event) {
        case Event::Idle:
            return schedule.SessionIdle(false);
        case Event::IdleInhibited:
            return schedule.SessionIdle(true);
        case Event::Active:
            return schedule.SessionActive();
        case Event::ShowEnded:
            // Reported as None whatever happens, so this step proves nothing by itself; its effect
            // shows in the steps after it.
            schedule.ShowEnded();
            return Action::None;
        case Event::Released:
            return schedule.InhibitorReleased(false);
        case Event::ReleasedStillHeld:
            return schedule.InhibitorReleased(true);
        case Event::Timer:
            return schedule.TimerFired(false);
    }
    return Action::None;
}

TEST(IdleSchedule, AnswersEachSequenceOfTheSession) {
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    // In the second case the idle period goes on after ShowEnded, so neither the timer nor a
    // release starts a show; it takes Active and then Idle.
    const Case cases[] = {
        {"idle starts the show; a key ends it; the next idle period starts it again",
         {{Event::Idle, Action::StartShow},
          {Event::Active, Action::None},
          {Event::ShowEnded, Action::None},
          {Event::Idle, Action::StartShow}}},
        {"a show that ends while nobody touched anything is not started over",
         {{Event::Idle, Action::StartShow},
          {Event::ShowEnded, Action::None},
          {Event::Timer, Action::None},
          {Event::Released, Action::None},
          {Event::Active, Action::None},
          {Event::Idle, Action::StartShow}}},
        {"idle while a show runs starts no second one",
         {{Event::Idle, Action::StartShow}, {Event::Idle, Action::None}}},
        {"an inhibitor holds the show back; its release starts the wait again",
         {{Event::IdleInhibited, Action::None},
          {Event::ReleasedStillHeld, Action::None},
          {Event::Released, Action::ArmTimer},
          {Event::Released, Action::None},
          {Event::Timer, Action::StartShow}}},
        {"input during that wait cancels it, and the timer then does nothing",
         {{Event::IdleInhibited, Action::None},
          {Event::Released, Action::ArmTimer},
          {Event::Active, Action::CancelTimer},
          {Event::Timer, Action::None},
          {Event::Idle, Action::StartShow}}},
        {"a release while the user is active, or with nothing held back, does nothing",
         {{Event::Released, Action::None},
          {Event::IdleInhibited, Action::None},
          {Event::Active, Action::None},
          {Event::Released, Action::None}}},
    };
    for (const Case& c : cases) {
        IdleSchedule schedule;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(Feed(schedule, c.steps[i].event), c.steps[i].expected)
                << c.name << ", step " << i + 1;
        }
    }
}

TEST(IdleSchedule, AnInhibitorStillThereWhenTheWaitEndsHoldsTheShowBackAgain) {
    IdleSchedule schedule;
    EXPECT_EQ(schedule.SessionIdle(true), Action::None);
    EXPECT_EQ(schedule.InhibitorReleased(false), Action::ArmTimer);
    // Another application inhibited meanwhile.
    EXPECT_EQ(schedule.TimerFired(true), Action::None);
    EXPECT_FALSE(schedule.ShowRunning());
    // The timer that met an inhibitor left the show held back instead of dropping it, so this
    // release arms the timer again rather than answering None.
    EXPECT_EQ(schedule.InhibitorReleased(false), Action::ArmTimer);
    EXPECT_EQ(schedule.TimerFired(false), Action::StartShow);
    EXPECT_TRUE(schedule.ShowRunning());
}

}  // namespace
}  // namespace ravelmoor::idle
