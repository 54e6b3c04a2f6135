#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ravelmoor {

// A screen as a platform describes it: where it lies in the desktop's
// layout, and whether the platform calls it the primary one.
struct ScreenPlace {
    std::string name;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool primary = false;
};

// Which screen shows the show; every other one is covered black.
//
// The primary screen where the platform names one (X11, Windows). Wayland
// has no primary, so there it is the screen at the top-left corner of the
// layout: the one holding the point (0, 0), where compositors put the first
// screen they set up; without one, the leftmost, then the topmost, then the
// first name in order. The same layout always gives the same screen, so a
// user can tell where the show will appear and move it by arranging the
// screens. Screens of no size are never chosen; nullopt when none is left.
std::optional<std::size_t> ChooseShowScreen(std::span<const ScreenPlace> screens);

}  // namespace ravelmoor
