#pragma once

#include <cstdint>

namespace ravelmoor {

// Font styles as a set of bits: bold, italic, underline, strike-out.
using FontStyles = std::uint8_t;
inline constexpr FontStyles fsBold = 1;
inline constexpr FontStyles fsItalic = 2;
inline constexpr FontStyles fsUnderline = 4;
inline constexpr FontStyles fsStrikeOut = 8;

// A colour as 0x00BBGGRR, the layout of a Windows COLORREF.
using LinkColour = std::uint32_t;
inline constexpr LinkColour clBlue = 0x00FF0000;
inline constexpr LinkColour clYellow = 0x0000FFFF;

// The part of a label's font that the hover look changes.
struct FontLook {
    LinkColour colour = 0;
    FontStyles style = 0;
    friend bool operator==(const FontLook&, const FontLook&) = default;
};

// The two looks of a link. Entry saves the font's look as it is at that
// moment and shows the link look; exit puts the saved look back. Nothing
// records which look shows: entries and exits come in pairs.
struct HyperlinkHover {
    LinkColour HyperlinkColour = clBlue;
    FontStyles HyperlinkStyle = fsUnderline;
    LinkColour FNormalColour = 0;
    FontStyles FNormalStyle = 0;

    void MouseEnter(FontLook& font) {
        FNormalStyle = font.style;
        FNormalColour = font.colour;
        font.style = HyperlinkStyle;
        font.colour = HyperlinkColour;
    }

    void MouseLeave(FontLook& font) const {
        font.style = FNormalStyle;
        font.colour = FNormalColour;
    }
};

}  // namespace ravelmoor
