/*
 * Works out how the root visual stores a pixel and turns rows of 0xRRGGBB pixels into that form.
 * ScreenPixelFormat comes first, and its result carries the masks, pixel size and byte order that
 * ConvertRow applies to each row. Sizes other than 16 and 32 bits are refused there, which lets
 * ConvertRow treat whatever is not 32 as 16.
 */
#include "platform/x11/pixel_format.h"

#include <bit>
#include <cstring>

namespace ravelmoor::x11 {
namespace {

std::uint32_t SwapBytes(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
std::uint16_t SwapBytes(std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) | (v << 8)); }

// One colour channel, 0 to 255, into the bits of `mask`.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
    // With no bits set the count of trailing zeros would be 32, and a shift that wide is
    // undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    // Scales to the mask's range, rounding to nearest. For mask 0xF800 the shift is 11 and top is
    // 31: 255 gives 31, or 0xF800, and 128 gives 4095 / 255 = 16, or 0x8000.
    return ((value * top + 127) / 255) << shift;
}

}  // namespace

std::optional<PixelFormat> ScreenPixelFormat(const xcb_setup_t* setup, const xcb_screen_t* screen,
                                             std::string& error) {
    const xcb_visualtype_t* visual = nullptr;
    int depth = 0;
    // The break leaves only the inner loop; the test of `visual` ends this one, so `depth` stays
    // that of the match.
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual;
         xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
             xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) {
                visual = v.data;
                depth = d.data->depth;
                break;
            }
        }
    }
    int bitsPerPixel = 0;
    const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i) {
        // Storage size is looked up because it can exceed the depth: pixels of depth 24 commonly
        // take 32 bits.
        if (formats[i].depth == depth) bitsPerPixel = formats[i].bits_per_pixel;
    }
    const bool trueColour = visual && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                       visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR);
    // A visual that was not found counts as not true colour, so past this check `visual` is not
    // null.
    if (!trueColour || (bitsPerPixel != 16 && bitsPerPixel != 32)) {
        error = "the screen's pixels (depth " + std::to_string(depth) + ", " +
                std::to_string(bitsPerPixel) + " bits) are not true colour of 16 or 32 bits";
        return std::nullopt;
    }
    PixelFormat format;
    format.depth = depth;
    format.bitsPerPixel = bitsPerPixel;
    format.redMask = visual->red_mask;
    format.greenMask = visual->green_mask;
    format.blueMask = visual->blue_mask;
    const bool serverLittle = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // Swaps only where server and machine differ; two little-endian sides compare equal and give
    // false.
    format.swapBytes = serverLittle != (std::endian::native == std::endian::little);
    return format;
}

// `out` must have room for `count` pixels of 4 or 2 bytes, by the format.
void ConvertRow(const Pixel* pixels, int count, const PixelFormat& format, std::uint8_t* out) {
    const bool plain = format.bitsPerPixel == 32 && format.redMask == 0xFF0000 &&
                       format.greenMask == 0x00FF00 && format.blueMask == 0x0000FF &&
                       !format.swapBytes;
    if (plain) {
        // The layouts match here, so the unused top byte is copied along as it is.
        std::memcpy(out, pixels, static_cast<std::size_t>(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const Pixel p = pixels[i];
        const std::uint32_t value = Channel((p >> 16) & 0xFF, format.redMask) |
                                    Channel((p >> 8) & 0xFF, format.greenMask) |
                                    Channel(p & 0xFF, format.blueMask);
        if (format.bitsPerPixel == 32) {
            const std::uint32_t v = format.swapBytes ? SwapBytes(value) : value;
            // Copied bytewise, so `out` need not be aligned for the pixel type.
            std::memcpy(out + 4 * i, &v, 4);
        } else {
            const auto narrow = static_cast<std::uint16_t>(value);
            const std::uint16_t v = format.swapBytes ? SwapBytes(narrow) : narrow;
            std::memcpy(out + 2 * i, &v, 2);
        }
    }
}

}  // namespace ravelmoor::x11
