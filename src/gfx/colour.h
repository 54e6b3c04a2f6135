#pragma once

#include <array>
#include <cstdint>

namespace ravelmoor {

// A colour as Windows stores it: 0x00BBGGRR. Settings, key colours and the
// caption colour rule are all stated in this form.
using ColourRef = std::uint32_t;

// A pixel of a 32-bit surface: 0xXXRRGGBB in a 32-bit word, which is the
// memory layout of both a 32-bit device-independent bitmap and an RGB32
// image. The X byte is kept at 0xFF so toolkits that read it as alpha see
// every pixel opaque.
using Pixel = std::uint32_t;

constexpr Pixel kOpaque = 0xFF000000u;
constexpr Pixel kBlackPixel = kOpaque;

constexpr ColourRef MakeColourRef(int red, int green, int blue) {
    return static_cast<ColourRef>(red & 0xFF) | (static_cast<ColourRef>(green & 0xFF) << 8) |
           (static_cast<ColourRef>(blue & 0xFF) << 16);
}
// The gold of the captions at full intensity and of both dialogs' text and
// frames: red 255, green 170, blue 0.
constexpr ColourRef kGold = MakeColourRef(255, 170, 0);
static_assert(kGold == 43775);

constexpr int RedOf(ColourRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColourRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColourRef c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr Pixel PixelFromColourRef(ColourRef c) {
    return kOpaque | (static_cast<Pixel>(RedOf(c)) << 16) | (static_cast<Pixel>(GreenOf(c)) << 8) |
           static_cast<Pixel>(BlueOf(c));
}
constexpr Pixel MakePixel(int red, int green, int blue) {
    return PixelFromColourRef(MakeColourRef(red, green, blue));
}
constexpr Pixel RgbOf(Pixel p) { return p & 0x00FFFFFFu; }

// One entry of a 256-colour table as a bitmap stores it: blue, green, red,
// then a fourth byte (0 in every table this program writes). Compared as a
// whole 4-byte value, so the fourth byte counts.
struct PaletteEntry {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;

    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

constexpr PaletteEntry MakePaletteEntry(int red, int green, int blue) {
    return PaletteEntry{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                        static_cast<std::uint8_t>(red), 0};
}
constexpr Pixel PixelFromPaletteEntry(PaletteEntry e) { return MakePixel(e.red, e.green, e.blue); }

using ColourTable = std::array<PaletteEntry, 256>;

}  // namespace ravelmoor
