#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace ravelmoor {

// Milliseconds since midnight, universal time: the show's seed.
std::uint32_t MillisecondsSinceMidnightUtc();

// Where the show's random placements come from. The show reseeds before
// each set it places; a fixed-seed source ignores that so a run can be
// repeated frame for frame.
class PlacementRandom {
public:
    virtual ~PlacementRandom() = default;
    virtual void Reseed() = 0;
    // A uniformly distributed integer in [0, range); range must be above 0.
    virtual std::int32_t Below(std::int32_t range) = 0;
};

class ClockSeededRandom : public PlacementRandom {
public:
    using Clock = std::function<std::uint32_t()>;
    explicit ClockSeededRandom(Clock clock = MillisecondsSinceMidnightUtc);
    void Reseed() override;
    std::int32_t Below(std::int32_t range) override;

private:
    Clock clock_;
    std::mt19937 engine_;
};

class FixedSeedRandom : public PlacementRandom {
public:
    explicit FixedSeedRandom(std::uint32_t seed);
    void Reseed() override {}
    std::int32_t Below(std::int32_t range) override;

private:
    std::mt19937 engine_;
};

// A position in [0, range). A picture as wide as the room it is placed in
// (range 0) sits at 0; so does one wider than it (range below 0): pinned to
// the top-left corner, it overhangs the right and bottom edges, where the
// surface clips it, and draws no number from the generator.
std::int32_t RandomPosition(PlacementRandom& random, std::int32_t range);

}  // namespace ravelmoor
