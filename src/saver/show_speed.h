#pragma once

#include <cstdint>

namespace ravelmoor {

// The three values that pace every fade and hold of the show, derived once
// from the SPEED setting when the show is built.
struct ShowSpeed {
    std::int32_t FadeStep = 10;
    std::int32_t TextFadeStep = 17;
    std::int32_t HoldFrames = 40;

    static ShowSpeed FromSetting(std::int32_t speed);
};

}  // namespace ravelmoor
