#include "dialogs/hyperlink_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/colour.h"

namespace ravelmoor {
namespace {

constexpr ColourRef kYellow = MakeColourRef(255, 255, 0);
constexpr FontStyles kUnderline = FontStyle::Underline;

TEST(FontStyles, HoldEachStyleAsItsOwnBit) {
    const FontStyles none;
    EXPECT_TRUE(none.Empty());
    const FontStyles boldItalic = FontStyle::Bold | FontStyle::Italic;
    EXPECT_TRUE(boldItalic.Has(FontStyle::Bold));
    EXPECT_TRUE(boldItalic.Has(FontStyle::Italic));
    EXPECT_FALSE(boldItalic.Has(FontStyle::Underline));
    EXPECT_FALSE(boldItalic.Has(FontStyle::StrikeOut));
    EXPECT_EQ(boldItalic.Bits(), 3);
    EXPECT_EQ((FontStyles(FontStyle::Underline) | FontStyle::StrikeOut).Bits(), 12);
    EXPECT_NE(boldItalic, FontStyles(FontStyle::Bold));
}

TEST(HyperlinkRules, StartBlueAndUnderlinedWithNoAddress) {
    const HyperlinkRules rules;
    EXPECT_EQ(rules.HyperlinkColour(), MakeColourRef(0, 0, 255));
    EXPECT_EQ(rules.HyperlinkStyle(), kUnderline);
    EXPECT_TRUE(rules.Url().empty());
}

TEST(HyperlinkRules, LeavingRestoresTheLookOfTheMomentOfEntry) {
    HyperlinkRules rules;
    FontLook font{0x00123456, FontStyle::Bold | FontStyle::Italic};
    rules.MouseEnter(font);
    EXPECT_EQ(font, (FontLook{kLinkBlue, kUnderline}));
    rules.MouseLeave(font);
    EXPECT_EQ(font, (FontLook{0x00123456, FontStyle::Bold | FontStyle::Italic}));
}

TEST(HyperlinkRules, AChangeMadeWhileHoveringIsUndoneOnLeaving) {
    HyperlinkRules rules;
    FontLook font{kGold, kUnderline};
    rules.MouseEnter(font);
    font = FontLook{0x000000FF, FontStyle::StrikeOut};
    rules.MouseLeave(font);
    EXPECT_EQ(font, (FontLook{kGold, kUnderline}));
}

TEST(HyperlinkRules, ANewLinkLookShowsOnlyAtTheNextEntry) {
    HyperlinkRules rules;
    FontLook font{kGold, {}};
    rules.MouseEnter(font);
    rules.SetHyperlinkColour(kYellow);
    rules.SetHyperlinkStyle(FontStyle::Bold);
    EXPECT_EQ(font, (FontLook{kLinkBlue, kUnderline}));
    rules.MouseLeave(font);
    EXPECT_EQ(font, (FontLook{kGold, {}}));
    rules.MouseEnter(font);
    EXPECT_EQ(font, (FontLook{kYellow, FontStyle::Bold}));
}

TEST(HyperlinkRules, WithTheAboutSettingsOnlyTheColourChanges) {
    HyperlinkRules rules;
    rules.SetHyperlinkColour(kYellow);
    rules.SetHyperlinkStyle(kUnderline);
    FontLook font{kGold, kUnderline};
    rules.MouseEnter(font);
    EXPECT_EQ(font.styles, kUnderline);
    EXPECT_EQ(font.colour, 0x0000FFFFu);  // red 255, green 255, blue 0
    rules.MouseLeave(font);
    EXPECT_EQ(font, (FontLook{kGold, kUnderline}));
}

struct Release {
    const char* name;
    bool pressed;    // a left press on the label came first
    bool overLabel;  // where the left button is let go
    bool click;
};

class HyperlinkReleaseTest : public ::testing::TestWithParam<Release> {};

TEST_P(HyperlinkReleaseTest, AClickIsALeftPressAndReleaseOverTheLabel) {
    HyperlinkRules rules;
    if (GetParam().pressed) rules.LeftButtonDown();
    EXPECT_EQ(rules.LeftButtonUp(GetParam().overLabel), GetParam().click);
    EXPECT_FALSE(rules.LeftButtonUp(true)) << "one press completes one click at most";
}

INSTANTIATE_TEST_SUITE_P(Releases, HyperlinkReleaseTest,
                         ::testing::Values(Release{"OverTheLabel", true, true, true},
                                           Release{"DraggedOff", true, false, false},
                                           Release{"WithoutAPress", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HyperlinkRules, ALostCaptureForgetsThePress) {
    HyperlinkRules rules;
    rules.LeftButtonDown();
    rules.ForgetPress();
    EXPECT_FALSE(rules.LeftButtonUp(true));
}

// A click's events in order: "click" for the handler, "open ..." for the
// address.
class HyperlinkClickTest : public ::testing::Test {
protected:
    void Click() {
        rules_.Click([this](const std::string& address) { events_.push_back("open " + address); });
    }
    HyperlinkRules rules_;
    std::vector<std::string> events_;
};

TEST_F(HyperlinkClickTest, RunsTheHandlerFirstAndThenOpensTheAddress) {
    rules_.SetUrl("https://ravelmoor.example.org/");
    rules_.SetOnClick([this] { events_.push_back("click"); });
    Click();
    EXPECT_EQ(events_, (std::vector<std::string>{"click", "open https://ravelmoor.example.org/"}));
}

TEST_F(HyperlinkClickTest, WithoutAHandlerOnlyOpensAndAnEmptyAddressStillGoes) {
    Click();
    EXPECT_EQ(events_, (std::vector<std::string>{"open "}));
}

TEST_F(HyperlinkClickTest, AFailingHandlerEndsTheClickBeforeTheAddressIsOpened) {
    rules_.SetUrl("mailto:ravelmoor@example.org");
    rules_.SetOnClick([] { throw std::runtime_error("refused"); });
    EXPECT_THROW(Click(), std::runtime_error);
    EXPECT_TRUE(events_.empty());
}

TEST_F(HyperlinkClickTest, AnAddressOfAnyLengthArrivesWhole) {
    for (const std::size_t length : {255u, 256u, 4000u}) {
        events_.clear();
        const std::string url = "https://ravelmoor.example.org/" + std::string(length - 30, 'x');
        rules_.SetUrl(url);
        Click();
        EXPECT_EQ(events_, (std::vector<std::string>{"open " + url})) << length;
    }
}

}  // namespace
}  // namespace ravelmoor
