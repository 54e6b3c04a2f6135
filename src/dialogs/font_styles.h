#pragma once

#include <cstdint>

namespace ravelmoor {

// One font style, a bit each as the Windows font-style set has them.
enum class FontStyle : std::uint8_t {
    Bold = 1u << 0,
    Italic = 1u << 1,
    Underline = 1u << 2,
    StrikeOut = 1u << 3,
};

// A set of font styles: any of bold, italic, underline and strike-out. The
// dialogs' fonts and a link's hover look are stated in it, and each
// platform turns it into its own font.
class FontStyles {
public:
    constexpr FontStyles() = default;
    // A single style is a set of one, so `FontStyle::Underline` reads as a set.
    constexpr FontStyles(FontStyle style) : bits_(static_cast<std::uint8_t>(style)) {}

    constexpr bool Has(FontStyle style) const {
        return (bits_ & static_cast<std::uint8_t>(style)) != 0;
    }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint8_t Bits() const { return bits_; }

    constexpr FontStyles& operator|=(FontStyles other) {
        bits_ = static_cast<std::uint8_t>(bits_ | other.bits_);
        return *this;
    }
    friend constexpr FontStyles operator|(FontStyles a, FontStyles b) { return a |= b; }
    friend constexpr bool operator==(FontStyles, FontStyles) = default;

private:
    std::uint8_t bits_ = 0;
};

constexpr FontStyles operator|(FontStyle a, FontStyle b) { return FontStyles(a) | b; }

}  // namespace ravelmoor
