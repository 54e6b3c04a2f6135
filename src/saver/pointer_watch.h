#pragma once

#include <cstdint>

namespace ravelmoor {

// Tells a real mouse movement from the jitter and the synthetic event that
// arrive when the window appears: the first position seen is remembered,
// and only a position that differs from it in both x and y counts.
class PointerWatch {
public:
    void Reset() { FMouseX = FMouseY = -1; }

    // True when the saver should close.
    bool Moved(std::int32_t x, std::int32_t y) {
        if (FMouseX == -1) FMouseX = x;
        if (FMouseY == -1) FMouseY = y;
        return x != FMouseX && y != FMouseY;
    }

    std::int32_t FMouseX = -1;
    std::int32_t FMouseY = -1;
};

}  // namespace ravelmoor
