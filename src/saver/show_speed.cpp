#include "saver/show_speed.h"

namespace ravelmoor {

ShowSpeed ShowSpeed::FromSetting(std::int32_t speed) {
    // Only a hand-edited file can hold a SPEED below 1, and a fade step of
    // 0 or less would never finish a fade: the show would freeze on its
    // first set. Such a value runs as the slowest speed the dialog offers.
    if (speed < 1) speed = 1;
    ShowSpeed s;
    s.FadeStep = speed;
    s.TextFadeStep = 17;
    s.HoldFrames = 50 - speed;
    return s;
}

}  // namespace ravelmoor
