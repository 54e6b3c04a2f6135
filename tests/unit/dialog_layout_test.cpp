#include "dialogs/dialog_layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/about_settings.h"

namespace ravelmoor::dialog_layout {
namespace {

using K = ControlKind;
using R = ControlRole;

// What each control of the two dialogs must be. A change here is a change
// of what the user sees on both platforms.
struct Row {
    ControlRole role;
    ControlKind kind;
    std::string_view caption;
    Rect rect;
    LayoutFont font;
    std::optional<ColourRef> colour;
    bool tabStop;
    int tabOrder;
};

constexpr LayoutFont kWindow{"MS Sans Serif", 11};
constexpr LayoutFont kCapital{"Times New Roman", 64};
constexpr LayoutFont kTitle{"Times New Roman", 37};
constexpr LayoutFont kSubtitle{"Times New Roman", 21, FontStyle::Bold | FontStyle::Italic};
constexpr LayoutFont kSystem{"System", 11};
constexpr LayoutFont kLink{"MS Sans Serif", 11, FontStyle::Underline};
constexpr std::optional<ColourRef> kGoldText = kGold;
constexpr std::optional<ColourRef> kSystemColours = std::nullopt;

const std::vector<Row> kSetupRows{
    {R::Frame, K::Frame, "", {0, 0, 346, 255}, kWindow, kGoldText, false, -1},
    {R::TitleCapitalLeft, K::Label, "R", {12, 12, 46, 73}, kCapital, kGoldText, false, -1},
    {R::TitleMiddle,
     K::SpacedLabel,
     "a v e l m o o",
     {60, 12, 233, 42},
     kTitle,
     kGoldText,
     false,
     -1},
    {R::TitleCapitalRight, K::Label, "R", {296, 12, 40, 73}, kCapital, kGoldText, false, -1},
    {R::Subtitle,
     K::Label,
     "Screen saver set-up",
     {92, 64, 167, 24},
     kSubtitle,
     kGoldText,
     false,
     -1},
    {R::SelectMusicButton,
     K::SpeedButton,
     "...",
     {312, 116, 19, 18},
     kSystem,
     kSystemColours,
     false,
     -1},
    {R::SpeedLabel, K::Label, "Speed", {140, 176, 31, 13}, kWindow, kGoldText, false, -1},
    {R::SlowLabel, K::Label, "Slow", {12, 176, 23, 13}, kWindow, kGoldText, false, -1},
    {R::FastLabel, K::Label, "Fast", {308, 176, 20, 13}, kWindow, kGoldText, false, -1},
    {R::UpperRule, K::Rule, "", {12, 164, 321, 2}, kWindow, kGoldText, false, -1},
    {R::LowerRule, K::Rule, "", {12, 216, 321, 2}, kWindow, kGoldText, false, -1},
    {R::TitleRule, K::Rule, "", {60, 56, 233, 2}, kWindow, kGoldText, false, -1},
    {R::CancelButton, K::Button, "&Cancel", {260, 223, 75, 25}, kWindow, kSystemColours, true, 0},
    {R::OkButton, K::Button, "&Ok", {100, 223, 75, 25}, kWindow, kSystemColours, true, 1},
    {R::MusicFileText, K::StaticText, "", {12, 116, 301, 17}, kWindow, kGoldText, false, 2},
    {R::PlayMusicCheck, K::CheckBox, "Play &music", {12, 99, 97, 15}, kWindow, kGoldText, true, 3},
    {R::ClearButton, K::Button, "C&lear", {256, 135, 75, 25}, kWindow, kSystemColours, true, 4},
    {R::SpeedBar, K::TrackBar, "", {12, 192, 317, 21}, kWindow, kSystemColours, true, 5},
    {R::AboutButton, K::Button, "&About...", {180, 224, 75, 25}, kWindow, kSystemColours, true, 6},
};

const std::vector<Row> kAboutRows{
    {R::Frame, K::Frame, "", {0, 0, 346, 255}, kWindow, kGoldText, false, -1},
    {R::TitleCapitalRight, K::Label, "R", {296, 12, 40, 73}, kCapital, kGoldText, false, -1},
    {R::TitleMiddle,
     K::SpacedLabel,
     "a v e l m o o",
     {60, 12, 233, 42},
     kTitle,
     kGoldText,
     false,
     -1},
    {R::TitleCapitalLeft, K::Label, "R", {12, 12, 46, 73}, kCapital, kGoldText, false, -1},
    {R::TitleRule, K::Rule, "", {60, 56, 233, 2}, kWindow, kGoldText, false, -1},
    {R::Subtitle, K::Label, "Screen saver", {112, 64, 109, 24}, kSubtitle, kGoldText, false, -1},
    {R::CreatedByLabel, K::Label, "Created by", {140, 108, 51, 13}, kWindow, kGoldText, false, -1},
    {R::AuthorLabel, K::Label, "Ravelmoor team", {132, 124, 81, 13}, kWindow, kGoldText, false, -1},
    {R::Logo, K::Image, "", {8, 208, 114, 41}, kWindow, kSystemColours, false, -1},
    {R::WebsiteLink,
     K::Hyperlink,
     "Visit the Ravelmoor Castle website",
     {84, 148, 174, 13},
     kLink,
     kGoldText,
     false,
     -1},
    {R::EmailLink, K::Hyperlink, "E-mail me", {144, 176, 45, 13}, kLink, kGoldText, false, -1},
    {R::OkButton, K::Button, "&Ok", {264, 222, 75, 25}, kWindow, kSystemColours, true, 0},
};

void ExpectRows(const DialogLayout& layout, const std::vector<Row>& rows) {
    ASSERT_EQ(layout.controls.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Control& c = layout.controls[i];
        const Row& row = rows[i];
        SCOPED_TRACE(std::string(RoleName(row.role)));
        EXPECT_EQ(c.role, row.role) << "made at place " << i;
        EXPECT_EQ(c.kind, row.kind);
        EXPECT_EQ(c.caption, row.caption);
        EXPECT_EQ(c.rect, row.rect);
        EXPECT_EQ(c.font, row.font);
        EXPECT_EQ(c.colour, row.colour);
        EXPECT_EQ(c.tabStop, row.tabStop);
        EXPECT_EQ(c.tabOrder, row.tabOrder);
    }
}

TEST(DialogLayout, TheSetUpDialogIsABlackFramelessWindowWithItsControlsInCreationOrder) {
    const DialogLayout& setup = SetupLayout();
    EXPECT_EQ(setup.title, "");
    EXPECT_EQ(setup.width, 346);
    EXPECT_EQ(setup.height, 255);
    EXPECT_EQ(setup.font, kWindow);
    EXPECT_EQ(setup.textColour, MakeColourRef(255, 170, 0));
    EXPECT_EQ(setup.background, MakeColourRef(0, 0, 0));
    ExpectRows(setup, kSetupRows);
    EXPECT_EQ(Get(setup, R::SelectMusicButton).hint, "Select music");
}

TEST(DialogLayout, TheAboutDialogRepeatsTheFrameAndTitleAndCarriesTwoLinks) {
    const DialogLayout& about = AboutLayout();
    EXPECT_EQ(about.title, "About...");
    EXPECT_EQ(about.width, 346);
    EXPECT_EQ(about.height, 255);
    EXPECT_EQ(about.font, kWindow);
    EXPECT_EQ(about.textColour, kGold);
    EXPECT_EQ(about.background, kBlack);
    ExpectRows(about, kAboutRows);
    for (const R role :
         {R::Frame, R::TitleCapitalLeft, R::TitleMiddle, R::TitleCapitalRight, R::TitleRule}) {
        const Control& inAbout = Get(about, role);
        const Control& inSetup = Get(SetupLayout(), role);
        EXPECT_EQ(inAbout.rect, inSetup.rect) << RoleName(role);
        EXPECT_EQ(inAbout.caption, inSetup.caption) << RoleName(role);
        EXPECT_EQ(inAbout.font, inSetup.font) << RoleName(role);
    }
}

TEST(DialogLayout, TheLinksOpenTheBuildsAddressesAndTurnYellowUnderAHandPointer) {
    const Control& website = Get(AboutLayout(), R::WebsiteLink);
    const Control& email = Get(AboutLayout(), R::EmailLink);
    EXPECT_EQ(website.url, about_settings::kWebsiteUrl);
    EXPECT_EQ(email.url, about_settings::kEmailUrl);
    EXPECT_FALSE(website.url.empty());
    EXPECT_EQ(email.url.substr(0, 7), "mailto:");
    for (const Control* link : {&website, &email}) {
        EXPECT_EQ(link->hover, (FontLook{MakeColourRef(255, 255, 0), FontStyle::Underline}));
        EXPECT_EQ(link->pointer, Pointer::Hand);
    }
    for (const DialogLayout* layout : {&SetupLayout(), &AboutLayout()}) {
        for (const Control& c : layout->controls) {
            if (c.kind == K::Hyperlink) continue;
            EXPECT_TRUE(c.url.empty()) << RoleName(c.role);
            EXPECT_EQ(c.pointer, Pointer::Arrow) << RoleName(c.role);
        }
    }
}

class EveryDialogTest : public ::testing::TestWithParam<const DialogLayout*> {};

TEST_P(EveryDialogTest, EachRoleOnceAndEveryControlInsideTheWindow) {
    const DialogLayout& layout = *GetParam();
    std::set<ControlRole> roles;
    for (const Control& c : layout.controls) {
        EXPECT_TRUE(roles.insert(c.role).second) << RoleName(c.role) << " twice";
        EXPECT_GE(c.rect.left, 0) << RoleName(c.role);
        EXPECT_GE(c.rect.top, 0) << RoleName(c.role);
        EXPECT_LE(c.rect.left + c.rect.width, layout.width) << RoleName(c.role);
        EXPECT_LE(c.rect.top + c.rect.height, layout.height) << RoleName(c.role);
        EXPECT_GT(c.rect.width * c.rect.height, 0) << RoleName(c.role);
        EXPECT_EQ(&Get(layout, c.role), &c);
    }
}

TEST_P(EveryDialogTest, TheTabOrderFollowsTheOrderOfMaking) {
    // A platform that takes its tab order from the order its controls were
    // made in (as Win32 dialogs do) then gets the layout's.
    int next = 0;
    for (const Control& c : GetParam()->controls) {
        if (c.tabOrder < 0) {
            EXPECT_FALSE(c.tabStop) << RoleName(c.role) << " takes the focus but has no place";
            continue;
        }
        EXPECT_EQ(c.tabOrder, next++) << RoleName(c.role);
    }
    EXPECT_GT(next, 0);
}

TEST_P(EveryDialogTest, AltAndEachMarkedLetterReachOneControlOnly) {
    std::set<char> letters;
    for (const Control& c : GetParam()->controls) {
        const std::size_t mark = c.caption.find('&');
        if (mark == std::string_view::npos) continue;
        ASSERT_LT(mark + 1, c.caption.size()) << RoleName(c.role);
        const char letter = static_cast<char>(std::tolower(c.caption[mark + 1]));
        EXPECT_TRUE(letters.insert(letter).second) << RoleName(c.role) << " repeats &" << letter;
        EXPECT_TRUE(c.tabStop) << RoleName(c.role) << " has a letter but takes no focus";
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialogTest,
                         ::testing::Values(&SetupLayout(), &AboutLayout()), [](const auto& info) {
                             return std::string(info.param->title.empty() ? "Setup" : "About");
                         });

TEST(DialogLayout, RoleNamesAreDistinctCamelCaseNames) {
    std::set<std::string_view> names;
    for (int role = static_cast<int>(R::Frame); role <= static_cast<int>(R::EmailLink); ++role) {
        const std::string_view name = RoleName(static_cast<ControlRole>(role));
        ASSERT_FALSE(name.empty()) << "role " << role;
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(name.front()))) << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                  std::string_view::npos)
            << name;
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_EQ(RoleName(R::PlayMusicCheck), "playMusicCheck");
    EXPECT_EQ(RoleName(R::TitleCapitalLeft), "titleCapitalLeft");
}

TEST(DialogLayout, AControlADialogLacksIsNotFound) {
    EXPECT_EQ(Find(AboutLayout(), R::SpeedBar), nullptr);
    EXPECT_THROW(Get(AboutLayout(), R::SpeedBar), std::invalid_argument);
    EXPECT_EQ(Find(SetupLayout(), R::SpeedBar), &Get(SetupLayout(), R::SpeedBar));
}

}  // namespace
}  // namespace ravelmoor::dialog_layout
