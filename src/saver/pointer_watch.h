#pragma once

#include <cstdint>

namespace ravelmoor {

// Tells a real mouse movement from the jitter and the synthetic event that
// arrive when the window appears: the first position seen is remembered,
// and only a position that differs from it in both x and y counts.
class PointerWatch {
public:
    void Reset() { mouseX_ = mouseY_ = -1; }

    // True when the saver should close.
    bool Moved(std::int32_t x, std::int32_t y) {
        if (mouseX_ == -1) mouseX_ = x;
        if (mouseY_ == -1) mouseY_ = y;
        return x != mouseX_ && y != mouseY_;
    }

private:
    std::int32_t mouseX_ = -1;
    std::int32_t mouseY_ = -1;
};

}  // namespace ravelmoor
