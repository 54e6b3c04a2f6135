#pragma once

#include <cstdint>
#include <optional>

namespace ravelmoor {

// Tells a real mouse movement from the jitter and the synthetic event that
// arrive when the window appears: the first position seen is remembered,
// and only a position that differs from it in both x and y counts.
// Positions are in the show window's client coordinates, negative over a
// monitor left of or above it.
class PointerWatch {
public:
    void Reset() { first_.reset(); }

    // True when the saver should close.
    bool Moved(std::int32_t x, std::int32_t y) {
        if (!first_) first_ = Position{x, y};
        return x != first_->x && y != first_->y;
    }

private:
    struct Position {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    std::optional<Position> first_;
};

}  // namespace ravelmoor
