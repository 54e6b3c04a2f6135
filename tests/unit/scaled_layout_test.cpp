#include "dialogs/scaled_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace ravelmoor::dialog_layout {
namespace {

TEST(ScaleToDpi, ScalesBy96thsAndRoundsHalvesAwayFromZero) {
    struct Case {
        int value, dpi, scaled;
    };
    const Case cases[] = {
        {346, 96, 346}, {346, 144, 519}, {255, 144, 383}, {3, 144, 5},   {11, 144, 17},
        {346, 120, 433}, {255, 120, 319}, {255, 192, 510}, {1, 144, 2},  {-3, 144, -5},
        {-1, 120, -1},   {0, 288, 0},     {64, 72, 48},    {37, 144, 56}, {21, 144, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
    }
}

Rect ScaledEdges(const Rect& r, int dpi) {
    const int left = ScaleToDpi(r.left, dpi);
    const int top = ScaleToDpi(r.top, dpi);
    return {left, top, ScaleToDpi(r.left + r.width, dpi) - left,
            ScaleToDpi(r.top + r.height, dpi) - top};
}

class EveryDialogAtEveryDpi
    : public testing::TestWithParam<std::tuple<const DialogLayout* (*)(), int>> {};

TEST_P(EveryDialogAtEveryDpi, EveryLengthIsScaledAndNothingElseChanges) {
    const DialogLayout& table = *std::get<0>(GetParam())();
    const int dpi = std::get<1>(GetParam());
    const ScaledLayout scaled(table, dpi);
    const DialogLayout& layout = scaled.Layout();
    EXPECT_EQ(scaled.Dpi(), dpi);
    EXPECT_EQ(layout.width, ScaleToDpi(table.width, dpi));
    EXPECT_EQ(layout.height, ScaleToDpi(table.height, dpi));
    EXPECT_EQ(layout.framePenWidth, ScaleToDpi(kFramePenWidth, dpi));
    EXPECT_EQ(layout.font.height, ScaleToDpi(table.font.height, dpi));
    EXPECT_EQ(layout.font.face, table.font.face);
    EXPECT_EQ(layout.title, table.title);
    EXPECT_EQ(layout.textColour, table.textColour);
    ASSERT_EQ(layout.controls.size(), table.controls.size());
    for (std::size_t i = 0; i < table.controls.size(); ++i) {
        const Control& was = table.controls[i];
        const Control& is = layout.controls[i];
        SCOPED_TRACE(std::string(RoleName(was.role)));
        EXPECT_EQ(is.rect, ScaledEdges(was.rect, dpi));
        EXPECT_EQ(is.font.height, ScaleToDpi(was.font.height, dpi));
        EXPECT_EQ(is.font.face, was.font.face);
        EXPECT_EQ(is.font.styles, was.font.styles);
        EXPECT_EQ(is.role, was.role);
        EXPECT_EQ(is.kind, was.kind);
        EXPECT_EQ(is.caption, was.caption);
        EXPECT_EQ(is.tabOrder, was.tabOrder);
        EXPECT_EQ(is.colour, was.colour);
        // Still inside the window.
        EXPECT_LE(is.rect.left + is.rect.width, layout.width);
        EXPECT_LE(is.rect.top + is.rect.height, layout.height);
    }
}

const DialogLayout* Setup() { return &SetupLayout(); }
const DialogLayout* About() { return &AboutLayout(); }

INSTANTIATE_TEST_SUITE_P(Dialogs, EveryDialogAtEveryDpi,
                         testing::Combine(testing::Values(&Setup, &About),
                                          testing::Values(96, 120, 144, 168, 192, 288)));

TEST(ScaledLayout, At96DpiItIsTheTable) {
    const ScaledLayout scaled(SetupLayout(), 96);
    const DialogLayout& table = SetupLayout();
    EXPECT_EQ(scaled.Layout().width, 346);
    EXPECT_EQ(scaled.Layout().height, 255);
    for (std::size_t i = 0; i < table.controls.size(); ++i) {
        EXPECT_EQ(scaled.Layout().controls[i].rect, table.controls[i].rect);
        EXPECT_EQ(scaled.Layout().controls[i].font, table.controls[i].font);
    }
}

TEST(ScaledLayout, At144DpiTheSetUpWindowIs519By383WithItsFrameAlongTheEdges) {
    const ScaledLayout scaled(SetupLayout(), 144);
    EXPECT_EQ(scaled.Layout().width, 519);
    EXPECT_EQ(scaled.Layout().height, 383);
    EXPECT_EQ(Get(scaled.Layout(), ControlRole::Frame).rect, (Rect{0, 0, 519, 383}));
    EXPECT_EQ(scaled.Layout().framePenWidth, 5);
    EXPECT_EQ(Get(scaled.Layout(), ControlRole::OkButton).rect, (Rect{150, 335, 113, 37}));
    EXPECT_EQ(Get(scaled.Layout(), ControlRole::OkButton).font.height, 17);
    EXPECT_EQ(Get(scaled.Layout(), ControlRole::TitleCapitalLeft).font.height, 96);
}

// The title's rule runs exactly under its middle word, and the middle word
// between the capitals, whatever the scale.
TEST(ScaledLayout, ControlsThatLineUpInTheTableLineUpScaled) {
    for (const int dpi : {120, 144, 168, 192}) {
        const ScaledLayout scaled(SetupLayout(), dpi);
        const Rect middle = Get(scaled.Layout(), ControlRole::TitleMiddle).rect;
        const Rect rule = Get(scaled.Layout(), ControlRole::TitleRule).rect;
        EXPECT_EQ(middle.left, rule.left) << dpi;
        EXPECT_EQ(middle.width, rule.width) << dpi;
        const Rect upper = Get(scaled.Layout(), ControlRole::UpperRule).rect;
        const Rect lower = Get(scaled.Layout(), ControlRole::LowerRule).rect;
        EXPECT_EQ(upper.width, lower.width) << dpi;
    }
}

}  // namespace
}  // namespace ravelmoor::dialog_layout
