#include "saver/show_speed.h"

#include <algorithm>
#include <limits>

namespace ravelmoor {
namespace {

// A fast SPEED makes the hold negative, and a hand-edited SPEED near the
// top of the integer range makes its multiples too large for 32 bits. Any
// hold at or below 0 ends at once, so bringing such a product to the
// smallest 32-bit value changes nothing the show does.
std::int32_t Times(std::int32_t frames, std::int32_t factor) {
    const std::int64_t product = static_cast<std::int64_t>(frames) * factor;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

ShowSpeed ShowSpeed::FromSetting(std::int32_t speed) {
    // Only a hand-edited file can hold a SPEED below 1, and a fade step of
    // 0 or less would never finish a fade: the show would freeze on its
    // first set. Such a value runs as the slowest speed the dialog offers.
    if (speed < 1) speed = 1;
    ShowSpeed s;
    s.fadeStep = speed;
    s.textFadeStep = 17;
    s.holdFrames = 50 - speed;  // speed is at least 1: no overflow
    return s;
}

std::int32_t ShowSpeed::SingleHoldFrames() const { return Times(holdFrames, 4); }

std::int32_t ShowSpeed::TitlePauseFrames() const { return Times(holdFrames, 10); }

}  // namespace ravelmoor
