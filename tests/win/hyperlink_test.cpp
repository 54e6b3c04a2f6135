#include "platform/win32/hyperlink_hover.h"

#include <gtest/gtest.h>

namespace ravelmoor {
namespace {

constexpr LinkColour kGold = 43775;  // red 255, green 170, blue 0

TEST(HyperlinkHover, StartsBlueAndUnderlined) {
    const HyperlinkHover hover;
    EXPECT_EQ(hover.HyperlinkColour, 0x00FF0000u);
    EXPECT_EQ(hover.HyperlinkStyle, fsUnderline);
}

TEST(HyperlinkHover, LeavingRestoresTheLookOfTheMomentOfEntry) {
    HyperlinkHover hover;
    FontLook font{0x00123456, fsBold | fsItalic};
    hover.MouseEnter(font);
    EXPECT_EQ(font, (FontLook{clBlue, fsUnderline}));
    hover.MouseLeave(font);
    EXPECT_EQ(font, (FontLook{0x00123456, fsBold | fsItalic}));
}

TEST(HyperlinkHover, AChangeMadeWhileHoveringIsUndoneOnLeaving) {
    HyperlinkHover hover;
    FontLook font{kGold, fsUnderline};
    hover.MouseEnter(font);
    font = FontLook{0x000000FF, fsStrikeOut};
    hover.MouseLeave(font);
    EXPECT_EQ(font, (FontLook{kGold, fsUnderline}));
}

TEST(HyperlinkHover, ANewLinkLookShowsOnlyAtTheNextEntry) {
    HyperlinkHover hover;
    FontLook font{kGold, 0};
    hover.MouseEnter(font);
    hover.HyperlinkColour = clYellow;
    hover.HyperlinkStyle = fsBold;
    EXPECT_EQ(font, (FontLook{clBlue, fsUnderline}));
    hover.MouseLeave(font);
    EXPECT_EQ(font, (FontLook{kGold, 0}));
    hover.MouseEnter(font);
    EXPECT_EQ(font, (FontLook{clYellow, fsBold}));
}

TEST(HyperlinkHover, WithTheAboutSettingsOnlyTheColourChanges) {
    HyperlinkHover hover;
    hover.HyperlinkColour = clYellow;
    hover.HyperlinkStyle = fsUnderline;
    FontLook font{kGold, fsUnderline};
    hover.MouseEnter(font);
    EXPECT_EQ(font.style, fsUnderline);
    EXPECT_EQ(font.colour, 0x0000FFFFu);  // red 255, green 255, blue 0
    hover.MouseLeave(font);
    EXPECT_EQ(font, (FontLook{kGold, fsUnderline}));
}

}  // namespace
}  // namespace ravelmoor
