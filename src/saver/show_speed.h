#pragma once

#include <cstdint>

namespace ravelmoor {

// The three values that pace every fade and hold of the show, derived once
// from the SPEED setting when the show is built.
struct ShowSpeed {
    std::int32_t fadeStep = 10;
    std::int32_t textFadeStep = 17;
    std::int32_t holdFrames = 40;

    static ShowSpeed FromSetting(std::int32_t speed);

    // The hold of a set with one picture: four times the usual one.
    std::int32_t SingleHoldFrames() const;
    // The pause after the title set: ten times the usual hold.
    std::int32_t TitlePauseFrames() const;
};

}  // namespace ravelmoor
