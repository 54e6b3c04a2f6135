#include "saver/picture_set.h"

#include <gtest/gtest.h>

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
std::vector<Frame> RunSet(TPictureSet& set, const ShowSpeed& speed) {
    set.FState = kFadeIn;
    set.FAlpha = 0;
    std::vector<Frame> frames;
    while (set.FState != kFinished && frames.size() < 100000) {
        frames.push_back({set.FState, set.FAlpha, set.FTextAlpha});
        set.Advance(speed);
    }
    return frames;
}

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

TEST_P(FrameCounts, MatchTheWorkedTable) {
    const ShowSpeed speed = ShowSpeed::FromSetting(GetParam().speed);
    ImageList two = ListOf(2);
    ImageList one = ListOf(1);
    TPictureSet twoSet(two);
    TPictureSet oneSet(one);
    EXPECT_EQ(RunSet(twoSet, speed).size(), static_cast<size_t>(GetParam().twoPictureFrames));
    EXPECT_EQ(RunSet(oneSet, speed).size(), static_cast<size_t>(GetParam().onePictureFrames));
    // Every fade leaves the caption at 0 for the next activation.
    EXPECT_EQ(twoSet.FTextAlpha, 0);
    EXPECT_EQ(oneSet.FTextAlpha, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FrameCounts,
                         ::testing::Values(SpeedRow{1, 863, 706}, SpeedRow{5, 243, 282},
                                           SpeedRow{10, 158, 212}, SpeedRow{17, 111, 162},
                                           SpeedRow{25, 83, 122}, SpeedRow{50, 20, 13},
                                           SpeedRow{255, 5, 3}));

TEST(PictureSet, DefaultSpeedTwoPicturesRunsItsAlphaSequence) {
    ImageList list = ListOf(2);
    TPictureSet set(list);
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
    EXPECT_EQ(set.FAlpha, -5);
    // The caption: 17 per frame in, exactly 255 in the hold, 17 per frame out.
    EXPECT_EQ(frames[15].textAlpha, 255);
    EXPECT_EQ(frames[25].textAlpha, 425);
    EXPECT_EQ(frames[26].textAlpha, 255);
    EXPECT_EQ(frames[132 + 14].textAlpha, 255 - 17 * 14);
    EXPECT_LE(frames[132 + 15].textAlpha, 0);
}

TEST(PictureSet, OnePictureHoldsFourTimesAndSkipsTheCrossFade) {
    ImageList list = ListOf(1);
    TPictureSet set(list);
    const auto frames = RunSet(set, ShowSpeed::FromSetting(10));
    EXPECT_EQ(PhaseLengths(frames), (std::vector<int>{26, 160, 26}));
    for (const Frame& f : frames) EXPECT_TRUE(f.state != kCrossFade && f.state != kSecondHold);
}

TEST(PictureSet, FastSpeedsHoldForOneFrameAndFadeInOneStep) {
    ImageList list = ListOf(2);
    TPictureSet set(list);
    const auto frames = RunSet(set, ShowSpeed::FromSetting(300));
    EXPECT_EQ(PhaseLengths(frames), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(frames[1].alpha, 300);
}

TEST(PictureSet, CreatedStateStartsTheFadeAndFinishedStaysPut) {
    ImageList list = ListOf(2);
    TPictureSet set(list);
    EXPECT_EQ(set.FState, kCreated);
    EXPECT_EQ(set.FImageCount, 2);
    EXPECT_FALSE(set.FCaptionAtFoot);
    set.FAlpha = 99;
    set.FTextAlpha = 99;
    set.Advance(ShowSpeed::FromSetting(10));
    EXPECT_EQ(set.FState, kFadeIn);
    EXPECT_EQ(set.FAlpha, 0);
    EXPECT_EQ(set.FTextAlpha, 0);
    for (int state : {6, 7, 255}) {
        set.FState = static_cast<std::uint8_t>(state);
        set.FAlpha = 42;
        for (int i = 0; i < 5; ++i) set.Advance(ShowSpeed::FromSetting(10));
        EXPECT_EQ(set.FState, state);
        EXPECT_EQ(set.FAlpha, 42);
    }
}

TEST(PictureSet, ReactivatedSetRunsExactlyAsTheFirstTime) {
    ImageList list = ListOf(2);
    TPictureSet set(list);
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
        EXPECT_EQ(s.FadeStep, 1);
        EXPECT_EQ(s.HoldFrames, 49);
        ImageList list = ListOf(2);
        TPictureSet set(list);
        EXPECT_EQ(RunSet(set, s).size(), 863u);
    }
    EXPECT_EQ(ShowSpeed::FromSetting(40).FadeStep, 40);
    EXPECT_EQ(ShowSpeed::FromSetting(40).HoldFrames, 10);
}

// Draw: which pictures show at which intensity in each state.
struct DrawCase {
    int state;
    int alpha;
    int images;
    Pixel expected;
};

class DrawStates : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawStates, AddTheRightPicturesAtTheRightIntensity) {
    ImageList list;
    list.items.push_back(SolidItem(2, 2, MakePixel(200, 0, 0)));
    if (GetParam().images == 2) list.items.push_back(SolidItem(2, 2, MakePixel(0, 0, 100)));
    TPictureSet set(list);
    set.FState = static_cast<std::uint8_t>(GetParam().state);
    set.FAlpha = GetParam().alpha;
    Surface surface(4, 4);
    testing::FakeTextCanvas canvas;
    set.Draw(surface, canvas);
    EXPECT_EQ(surface.At(0, 0), GetParam().expected);
    EXPECT_EQ(surface.At(3, 3), kBlackPixel);
    EXPECT_EQ(canvas.begins, 1);
    EXPECT_EQ(canvas.ends, 1);
}

INSTANTIATE_TEST_SUITE_P(
    States, DrawStates,
    ::testing::Values(
        DrawCase{1, 0, 2, MakePixel(0, 0, 0)},         // first frame: nothing
        DrawCase{1, 128, 2, MakePixel(100, 0, 0)},     // 200 * 128 / 256
        DrawCase{2, 260, 2, MakePixel(200, 0, 0)},     // 260 looks like 255
        DrawCase{3, 260, 2, MakePixel(200, 0, 0)},     // first cross-fade frame: P1 only
        DrawCase{3, 10, 2, MakePixel(7, 0, 95)},       // P1 at 10, P2 at 245
        DrawCase{4, 255, 2, MakePixel(0, 0, 100)},     // second picture alone
        DrawCase{5, 128, 2, MakePixel(0, 0, 50)},      // fade-out of the second
        DrawCase{5, 128, 1, MakePixel(100, 0, 0)},     // one picture fades itself out
        DrawCase{6, -5, 2, MakePixel(0, 0, 0)}));

TEST(PictureSetDraw, CanvasIsSetUpEveryFrameButCaptionOnlyWhenVisible) {
    ImageList list = ListOf(1);
    TPictureSet set(list);
    set.FCaption = "\"Words.\"";
    set.FState = kFadeIn;
    Surface surface(800, 600);
    for (int textAlpha : {0, -40}) {
        testing::FakeTextCanvas canvas;
        set.FTextAlpha = textAlpha;
        set.Draw(surface, canvas);
        EXPECT_TRUE(canvas.outputs.empty());
        EXPECT_EQ(canvas.ends, 1);
        EXPECT_TRUE(canvas.brushClear);
        EXPECT_EQ(canvas.font, (FontSpec{"Times New Roman", 12, true}));
    }
    testing::FakeTextCanvas canvas;
    set.FTextAlpha = 300;
    set.Draw(surface, canvas);
    ASSERT_EQ(canvas.outputs.size(), 1u);
    EXPECT_EQ(canvas.outputs[0].colour, 43775u);
}

TEST(CaptionColour, RampsFromBlackThroughRedToGold) {
    const std::pair<int, ColourRef> cases[] = {{1, 1},         {85, 85},     {86, 342},
                                               {170, 21930},   {255, 43775}, {300, 43775},
                                               {0, 0},         {-3, 0}};
    for (auto [a, colour] : cases) EXPECT_EQ(captionColour(a), colour) << a;
}

}  // namespace
}  // namespace ravelmoor
