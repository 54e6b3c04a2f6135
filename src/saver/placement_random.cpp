#include "saver/placement_random.h"

#include <chrono>

namespace ravelmoor {
namespace {

// Unbiased: rejects the few raw values that would favour small results.
std::int32_t UniformBelow(std::mt19937& engine, std::int32_t range) {
    const auto bound = static_cast<std::uint32_t>(range);
    const std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const std::uint32_t r = static_cast<std::uint32_t>(engine());
        if (r >= threshold) return static_cast<std::int32_t>(r % bound);
    }
}

}  // namespace

std::uint32_t MillisecondsSinceMidnightUtc() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(now % (24LL * 60 * 60 * 1000));
}

ClockSeededRandom::ClockSeededRandom(Clock clock) : clock_(std::move(clock)), engine_(clock_()) {}

void ClockSeededRandom::Reseed() { engine_.seed(clock_()); }

std::int32_t ClockSeededRandom::Below(std::int32_t range) { return UniformBelow(engine_, range); }

FixedSeedRandom::FixedSeedRandom(std::uint32_t seed) : engine_(seed) {}

std::int32_t FixedSeedRandom::Below(std::int32_t range) { return UniformBelow(engine_, range); }

std::int32_t RandomPosition(PlacementRandom& random, std::int32_t range) {
    return range > 0 ? random.Below(range) : 0;
}

}  // namespace ravelmoor
