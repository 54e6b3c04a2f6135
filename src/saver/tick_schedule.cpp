#include "saver/tick_schedule.h"

#include <algorithm>

namespace ravelmoor {

TickSchedule::TickSchedule(std::int64_t frameNanoseconds) : frame_(kSixtyHertz) {
    SetFrameNanoseconds(frameNanoseconds);
}

void TickSchedule::SetFrameNanoseconds(std::int64_t frameNanoseconds) {
    frame_ = frameNanoseconds > 0 ? frameNanoseconds : kSixtyHertz;
}

void TickSchedule::Start(std::int64_t now) {
    lastTickAt_ = now;
    dueAt_ = now;
    slept_ = 0;
}

std::int64_t TickSchedule::PlanNext(std::int64_t now, int unchangedAhead) {
    std::int64_t next = lastTickAt_ + frame_;
    if (next < now) next = now;
    slept_ = std::clamp(unchangedAhead, 0, kMostTicksSleptThrough);
    // The slept ticks are due one frame apart from `next` on; the planned
    // tick comes one frame after the last of them.
    dueAt_ = next + slept_ * frame_;
    lastTickAt_ = dueAt_;
    return dueAt_;
}

std::int64_t TickSchedule::WaitFrom(std::int64_t now) const {
    return std::max<std::int64_t>(0, dueAt_ - now);
}

int TickSchedule::TakeSleptTicks() {
    const int slept = slept_;
    slept_ = 0;
    return slept;
}

int TickSchedule::CutSleepShort(std::int64_t now) {
    if (slept_ == 0) return 0;
    const std::int64_t firstDue = dueAt_ - slept_ * frame_;
    const std::int64_t due =
        now < firstDue ? 0 : std::min<std::int64_t>(slept_, (now - firstDue) / frame_ + 1);
    // The grid goes on from the last tick run; with none run, from the one
    // before the first slept tick.
    lastTickAt_ = firstDue + (due - 1) * frame_;
    dueAt_ = lastTickAt_;
    slept_ = 0;
    return static_cast<int>(due);
}

}  // namespace ravelmoor
