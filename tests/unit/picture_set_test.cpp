#include "saver/picture_set.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "fake_text_canvas.h"
#include "gfx/draw.h"
#include "test_pictures.h"

namespace ravelmoor {
namespace {

using testing::SolidItem;

ImageList ListOf(int pictures) {
    ImageList list;
    for (int i = 0; i < pictures; ++i) list.items.push_back(SolidItem(4, 4, MakePixel(200, 100, 50)));
    return list;
}

struct Frame {
    int state;
    int alpha;
    int textAlpha;
};

// The values each displayed frame draws with, from activation to finish.
std::vector<Frame> RunSet(PictureSet& set, const ShowSpeed& speed) {
    set.Activate(0, 0);
    std::vector<Frame> frames;
    while (set.State() != PictureSetState::Finished && frames.size() < 100000) {
        frames.push_back({static_cast<int>(set.State()), set.Alpha(), set.TextAlpha()});
        set.Advance(speed);
    }
    return frames;
}

PictureSet SetOf(ImageList& list) { return PictureSet(list, "", false); }

std::vector<int> PhaseLengths(const std::vector<Frame>& frames) {
    std::vector<int> lengths;
    int previous = -1;
    for (const Frame& f : frames) {
        if (f.state != previous) lengths.push_back(0);
        ++lengths.back();
        previous = f.state;
    }
    return lengths;
}

struct SpeedRow {
    int speed;
    int twoPictureFrames;
    int onePictureFrames;
};

class FrameCounts : public ::testing::TestWithParam<SpeedRow> {};

TEST_P(FrameCounts, FromActivationToFinishWithOneAndTwoPictures) {
    const ShowSpeed speed = ShowSpeed::FromSetting(GetParam().speed);
    ImageList two = ListOf(2);
    ImageList one = ListOf(1);
    PictureSet twoSet = SetOf(two);
    PictureSet oneSet = SetOf(one);
    EXPECT_EQ(RunSet(twoSet, speed).size(), static_cast<size_t>(GetParam().twoPictureFrames));
    EXPECT_EQ(RunSet(oneSet, speed).size(), static_cast<size_t>(GetParam().onePictureFrames));
    // Every fade leaves the caption at 0 for the next activation.
    EXPECT_EQ(twoSet.TextAlpha(), 0);
    EXPECT_EQ(oneSet.TextAlpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FrameCounts,
                         ::testing::Values(SpeedRow{1, 863, 706}, SpeedRow{5, 243, 282},
                                           SpeedRow{10, 158, 212}, SpeedRow{17, 111, 162},
                                           SpeedRow{25, 83, 122}, SpeedRow{50, 20, 13},
                                           SpeedRow{255, 5, 3}));

TEST(PictureSet, DefaultSpeedTwoPicturesRunsItsAlphaSequence) {
    ImageList list = ListOf(2);
    PictureSet set = SetOf(list);
    const auto frames = RunSet(set, ShowSpeed::FromSetting(10));
    EXPECT_EQ(PhaseLengths(frames), (std::vector<int>{26, 40, 26, 40, 26}));
    std::vector<int> alphas;
    for (const Frame& f : frames) alphas.push_back(f.alpha);
    std::vector<int> expected;
    for (int k = 0; k < 26; ++k) expected.push_back(10 * k);        // fade-in 0..250
    for (int k = 0; k < 40; ++k) expected.push_back(260);           // first hold
    for (int k = 0; k < 26; ++k) expected.push_back(260 - 10 * k);  // cross-fade 260..10
    for (int k = 0; k < 40; ++k) expected.push_back(255);           // second hold
    for (int k = 0; k < 26; ++k) expected.push_back(255 - 10 * k);  // fade-out 255..5
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(set.Alpha(), -5);
    // The caption: 17 per frame in, exactly 255 in the hold, 17 per frame out.
    EXPECT_EQ(frames[15].textAlpha, 255);
    EXPECT_EQ(frames[25].textAlpha, 425);
    EXPECT_EQ(frames[26].textAlpha, 255);
    EXPECT_EQ(frames[132 + 14].textAlpha, 255 - 17 * 14);
    EXPECT_LE(frames[132 + 15].textAlpha, 0);
}

TEST(PictureSet, OnePictureHoldsFourTimesAndSkipsTheCrossFade) {
    ImageList list = ListOf(1);
    PictureSet set = SetOf(list);
    const auto frames = RunSet(set, ShowSpeed::FromSetting(10));
    EXPECT_EQ(PhaseLengths(frames), (std::vector<int>{26, 160, 26}));
    for (const Frame& f : frames) {
        EXPECT_TRUE(f.state != static_cast<int>(PictureSetState::CrossFade) &&
                    f.state != static_cast<int>(PictureSetState::SecondHold));
    }
}

TEST(PictureSet, FastSpeedsHoldForOneFrameAndFadeInOneStep) {
    ImageList list = ListOf(2);
    PictureSet set = SetOf(list);
    const auto frames = RunSet(set, ShowSpeed::FromSetting(300));
    EXPECT_EQ(PhaseLengths(frames), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(frames[1].alpha, 300);
}

TEST(PictureSet, CreatedStateStartsTheFadeAndFinishedStaysPut) {
    ImageList list = ListOf(2);
    PictureSet set(list, "\"Words.\"", true);
    EXPECT_EQ(set.State(), PictureSetState::Created);
    EXPECT_EQ(set.ImageCount(), 2);
    EXPECT_TRUE(set.CaptionAtFoot());
    EXPECT_EQ(set.Caption(), "\"Words.\"");
    set.Advance(ShowSpeed::FromSetting(10));
    EXPECT_EQ(set.State(), PictureSetState::FadeIn);
    EXPECT_EQ(set.Alpha(), 0);
    EXPECT_EQ(set.TextAlpha(), 0);
    RunSet(set, ShowSpeed::FromSetting(10));
    const int alpha = set.Alpha();
    for (int i = 0; i < 5; ++i) set.Advance(ShowSpeed::FromSetting(10));
    EXPECT_EQ(set.State(), PictureSetState::Finished);
    EXPECT_EQ(set.Alpha(), alpha);
}

TEST(PictureSet, ActivatePlacesTheSetAndStartsItsFadeIn) {
    ImageList list = ListOf(2);
    PictureSet set = SetOf(list);
    RunSet(set, ShowSpeed::FromSetting(10));
    set.Activate(-7, 300);
    EXPECT_EQ(set.Left(), -7);
    EXPECT_EQ(set.Top(), 300);
    EXPECT_EQ(set.State(), PictureSetState::FadeIn);
    EXPECT_EQ(set.Alpha(), 0);
    EXPECT_EQ(set.TextAlpha(), 0);
}

TEST(PictureSet, ReactivatedSetRunsExactlyAsTheFirstTime) {
    ImageList list = ListOf(2);
    PictureSet set = SetOf(list);
    const ShowSpeed speed = ShowSpeed::FromSetting(17);
    const auto first = RunSet(set, speed);
    const auto second = RunSet(set, speed);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].alpha, second[i].alpha);
        EXPECT_EQ(first[i].textAlpha, second[i].textAlpha);
    }
}

TEST(ShowSpeed, SpeedBelowOneRunsAsOneSoFadesEnd) {
    for (int speed : {0, -5}) {
        const ShowSpeed s = ShowSpeed::FromSetting(speed);
        EXPECT_EQ(s.fadeStep, 1);
        EXPECT_EQ(s.holdFrames, 49);
        ImageList list = ListOf(2);
        PictureSet set = SetOf(list);
        EXPECT_EQ(RunSet(set, s).size(), 863u);
    }
    EXPECT_EQ(ShowSpeed::FromSetting(40).fadeStep, 40);
    EXPECT_EQ(ShowSpeed::FromSetting(40).holdFrames, 10);
}

TEST(ShowSpeed, HoldMultiplesSaturateInsteadOfWrapping) {
    const std::pair<int, std::array<std::int32_t, 2>> cases[] = {
        {10, {160, 400}},
        {100, {-200, -500}},                                   // negative holds end at once
        {214748414, {-858993456, -2147483640}},                // the last that fits
        {214748415, {-858993460, INT32_MIN}},                  // ten times no longer fits
        {0x7FFFFFFF, {INT32_MIN, INT32_MIN}},                   // neither fits
    };
    for (const auto& [setting, expected] : cases) {
        const ShowSpeed s = ShowSpeed::FromSetting(setting);
        EXPECT_EQ(s.SingleHoldFrames(), expected[0]) << setting;
        EXPECT_EQ(s.TitlePauseFrames(), expected[1]) << setting;
    }
}

// Which pictures a frame shows at which intensity in each state.
struct LookCase {
    PictureSetState state;
    int alpha;
    int images;
    std::vector<PictureLayer> layers;
};

class LookStates : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookStates, ShowTheRightPicturesAtTheRightIntensity) {
    const LookCase& c = GetParam();
    const PictureSetLook look = LookOf(c.state, c.alpha, 0, c.images);
    EXPECT_EQ(std::vector<PictureLayer>(look.layers.begin(), look.layers.begin() + look.layerCount),
              c.layers);
}

using enum PictureSetState;
INSTANTIATE_TEST_SUITE_P(
    States, LookStates,
    ::testing::Values(
        LookCase{FadeIn, 0, 2, {}},                      // first frame: nothing
        LookCase{FadeIn, 128, 2, {{0, 128}}},
        LookCase{FirstHold, 260, 2, {{0, 255}}},         // 260 looks like 255
        LookCase{CrossFade, 260, 2, {{0, 255}}},         // first cross-fade frame: P1 only
        LookCase{CrossFade, 10, 2, {{0, 10}, {1, 245}}},
        LookCase{SecondHold, 255, 2, {{1, 255}}},        // second picture alone
        LookCase{FadeOut, 128, 2, {{1, 128}}},           // fade-out of the second
        LookCase{FadeOut, 128, 1, {{0, 128}}},           // one picture fades itself out
        LookCase{Finished, -5, 2, {}}));

// Draw adds exactly the look's pictures: a cross-fade frame at alpha 10 of a
// red and a blue picture, reached by running the set at speed 10.
TEST(PictureSetDraw, AddsTheLooksPicturesOntoTheSurface) {
    ImageList list;
    list.items.push_back(SolidItem(2, 2, MakePixel(200, 0, 0)));
    list.items.push_back(SolidItem(2, 2, MakePixel(0, 0, 100)));
    PictureSet set = SetOf(list);
    set.Activate(1, 1);
    const ShowSpeed speed = ShowSpeed::FromSetting(10);
    while (!(set.State() == CrossFade && set.Alpha() == 10)) set.Advance(speed);
    Surface surface(4, 4);
    testing::FakeTextCanvas canvas;
    set.Draw(surface, canvas);
    EXPECT_EQ(surface.At(1, 1), MakePixel(7, 0, 95));  // 200*10/256 and 100*245/256
    EXPECT_EQ(surface.At(2, 2), MakePixel(7, 0, 95));
    EXPECT_EQ(surface.At(0, 0), kBlackPixel);
    EXPECT_EQ(surface.At(3, 3), kBlackPixel);
    EXPECT_EQ(canvas.begins, 1);
    EXPECT_EQ(canvas.ends, 1);
}

TEST(PictureSetDraw, CanvasIsSetUpEveryFrameButCaptionOnlyWhenVisible) {
    ImageList list = ListOf(1);
    PictureSet set(list, "\"Words.\"", false);
    set.Activate(0, 0);
    Surface surface(800, 600);
    testing::FakeTextCanvas dark;
    set.Draw(surface, dark);  // the first frame: caption at 0
    EXPECT_TRUE(dark.outputs.empty());
    EXPECT_EQ(dark.ends, 1);
    EXPECT_TRUE(dark.brushClear);
    EXPECT_EQ(dark.font, (FontSpec{"Times New Roman", 12, true}));
    EXPECT_FALSE(set.Look().captionShown);
    const ShowSpeed speed = ShowSpeed::FromSetting(10);
    while (set.State() != FirstHold) set.Advance(speed);
    testing::FakeTextCanvas lit;
    set.Draw(surface, lit);
    ASSERT_EQ(lit.outputs.size(), 1u);
    EXPECT_EQ(lit.outputs[0].colour, kGold);
    EXPECT_TRUE(set.Look().captionShown);
    EXPECT_EQ(set.Look().captionColour, kGold);
}

TEST(CaptionColour, RampsFromBlackThroughRedToGold) {
    const std::pair<int, ColourRef> cases[] = {{1, 1},       {85, 85},     {86, 342},
                                               {170, 21930}, {255, kGold}, {300, kGold},
                                               {0, 0},       {-3, 0}};
    for (auto [a, colour] : cases) EXPECT_EQ(CaptionColour(a), colour) << a;
}

}  // namespace
}  // namespace ravelmoor
