/*
 * Keeps the state behind the start rules and returns the action for the caller to carry out.
 * StartUnlessInhibited marks the show as running before it has started, so a failed start must be
 * reported through ShowEnded, or no later show would begin.
 */
#include "platform/idle/idle_schedule.h"

namespace ravelmoor::idle {

IdleSchedule::Action IdleSchedule::StartUnlessInhibited(bool inhibited) {
    if (inhibited) {
        heldBack_ = true;
        return Action::None;
    }
    heldBack_ = false;
    showRunning_ = true;
    return Action::StartShow;
}

IdleSchedule::Action IdleSchedule::SessionIdle(bool inhibited) {
    sessionIdle_ = true;
    if (showRunning_) return Action::None;
    return StartUnlessInhibited(inhibited);
}

IdleSchedule::Action IdleSchedule::SessionActive() {
    sessionIdle_ = false;
    heldBack_ = false;
    if (!timerArmed_) return Action::None;
    timerArmed_ = false;
    return Action::CancelTimer;
}

void IdleSchedule::ShowEnded() { showRunning_ = false; }

IdleSchedule::Action IdleSchedule::InhibitorReleased(bool stillInhibited) {
    // With timerArmed_ set, a second release leaves the running wait alone instead of starting it
    // over.
    if (!heldBack_ || !sessionIdle_ || showRunning_ || stillInhibited || timerArmed_) {
        return Action::None;
    }
    timerArmed_ = true;
    return Action::ArmTimer;
}

IdleSchedule::Action IdleSchedule::TimerFired(bool inhibited) {
    if (!timerArmed_) return Action::None;
    timerArmed_ = false;
    if (!sessionIdle_ || showRunning_) return Action::None;
    return StartUnlessInhibited(inhibited);
}

}  // namespace ravelmoor::idle
