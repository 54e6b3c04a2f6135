#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/surface.h"

namespace ravelmoor::x11 {

// The pixels of an image the server takes for a screen's visual.
struct PixelFormat {
    int depth = 24;
    int bitsPerPixel = 32;  // 16 or 32
    std::uint32_t redMask = 0xFF0000;
    std::uint32_t greenMask = 0x00FF00;
    std::uint32_t blueMask = 0x0000FF;
    bool swapBytes = false;  // the server's byte order is not ours

    // A surface's own: its rows go to the server as they are.
    bool IsSurfaces() const {
        return depth == 24 && bitsPerPixel == 32 && redMask == 0xFF0000 && greenMask == 0x00FF00 &&
               blueMask == 0x0000FF && !swapBytes;
    }
};

// How images for the screen's own visual look, or nullopt with `error` set
// when the show cannot make them: it draws in true colour, 16 or 32 bits a
// pixel, as every current X server offers.
std::optional<PixelFormat> ScreenPixelFormat(const xcb_setup_t* setup, const xcb_screen_t* screen,
                                             std::string& error);

// One row of `count` pixels of a surface as an image row in `format`.
void ConvertRow(const Pixel* pixels, int count, const PixelFormat& format, std::uint8_t* out);

}  // namespace ravelmoor::x11
