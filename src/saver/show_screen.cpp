#include "saver/show_screen.h"

#include <tuple>

namespace ravelmoor {
namespace {

bool HoldsOrigin(const ScreenPlace& s) {
    return s.left <= 0 && s.top <= 0 && s.left + s.width > 0 && s.top + s.height > 0;
}

// Smaller comes first.
auto Rank(const ScreenPlace& s) {
    return std::make_tuple(!s.primary, !HoldsOrigin(s), s.left, s.top, std::string_view(s.name));
}

}  // namespace

std::optional<std::size_t> ChooseShowScreen(std::span<const ScreenPlace> screens) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (screens[i].width <= 0 || screens[i].height <= 0) continue;
        if (!best || Rank(screens[i]) < Rank(screens[*best])) best = i;
    }
    return best;
}

}  // namespace ravelmoor
