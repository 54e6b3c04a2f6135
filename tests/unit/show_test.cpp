#include "saver/show.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_text_canvas.h"
#include "settings/settings_file.h"
#include "temp_folder.h"
#include "test_pictures.h"

namespace ravelmoor {
namespace {

using testing::SolidItem;

// Content with the real picture sizes in plain colours.
ShowContent SizedContent() {
    static const int heights[] = {81, 202, 263, 202, 285, 202, 237, 202};
    ShowContent c;
    for (int i = 0; i < kPictureSetCount; ++i) {
        const int width = i == 0 ? 426 : 200;
        const int pictures = i == 0 ? 1 : 2;
        for (int p = 0; p < pictures; ++p) {
            c.sets[i].items.push_back(SolidItem(width, heights[i], MakePixel(40 + i, 60, 80)));
        }
        c.captions[i] = "\"Caption " + std::to_string(i) + ".\"";
    }
    c.sets[0].items[0].transparent = true;
    c.background.items.push_back(SolidItem(320, 240, MakePixel(90, 82, 119)));
    return c;
}

// Hands out the largest value of each range and records the ranges asked.
class HighestRandom : public PlacementRandom {
public:
    void Reseed() override { ++reseeds; }
    std::int32_t Below(std::int32_t range) override {
        ranges.push_back(range);
        return range - 1;
    }
    int reseeds = 0;
    std::vector<std::int32_t> ranges;
};

struct ShowFixture {
    testing::TempFolder dir;
    SettingsFile settings{dir.path() / "RAVELMOOR.INI"};
    ShowContent content = SizedContent();
    HighestRandom random;
    testing::FakeTextCanvas canvas;

    explicit ShowFixture(int speed = -1) {
        if (speed != -1) settings.WriteInteger("GRAPHICS", "SPEED", speed);
    }
};

TEST(Show, StartMakesTheCentredTitleCurrentAndBuildsEightSets) {
    for (auto [w, h, x, y] : {std::array{1024, 768, 299, 344}, std::array{800, 600, 187, 260}}) {
        ShowFixture f;
        Show show(f.content, f.settings, f.random, nullptr, ScreenGeometry::FullScreen(w, h));
        show.Start();
        ASSERT_EQ(show.FPictureSets.size(), 8u);
        EXPECT_EQ(show.FCurrent, 0);
        EXPECT_EQ(show.Current().FLeft, x);
        EXPECT_EQ(show.Current().FTop, y);
        EXPECT_EQ(show.Current().FState, kFadeIn);
        EXPECT_EQ(show.FTitleCountdown, 400);
        EXPECT_TRUE(show.FPictureSets[0]->FCaptionAtFoot);
        EXPECT_EQ(show.FPictureSets[0]->FImageCount, 1);
        for (int i = 1; i < 8; ++i) {
            EXPECT_FALSE(show.FPictureSets[i]->FCaptionAtFoot);
            EXPECT_EQ(show.FPictureSets[i]->FImageCount, 2);
            EXPECT_EQ(show.FPictureSets[i]->FCaption, f.content.captions[i]);
        }
        EXPECT_TRUE(f.random.ranges.empty());  // the title is never placed at random
        // The title set's colours are in the display, loaded twice.
        EXPECT_EQ(show.Display().loads, 2);
        EXPECT_EQ(show.Display().current, f.content.sets[0].colourTable);
    }
}

TEST(Show, FirstTickShowsOnlyTheBackgroundAtTheTop) {
    ShowFixture f;
    Show show(f.content, f.settings, f.random, nullptr, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    Surface surface(1024, 768);
    show.Step(surface, f.canvas);
    EXPECT_EQ(surface.At(352, 10), MakePixel(90, 82, 119));
    EXPECT_EQ(surface.At(671, 249), MakePixel(90, 82, 119));
    EXPECT_EQ(surface.At(351, 10), kBlackPixel);
    EXPECT_EQ(surface.At(672, 249), kBlackPixel);
    EXPECT_EQ(surface.At(352, 250), kBlackPixel);
    EXPECT_EQ(surface.At(500, 380), kBlackPixel);  // title at intensity 0
    EXPECT_TRUE(f.canvas.outputs.empty());
}

// Which set each tick draws, from the first tick on.
std::vector<int> TraceSets(Show& show, int ticks) {
    Surface surface(show.Geometry().clientWidth, show.Geometry().clientHeight);
    testing::FakeTextCanvas canvas;
    std::vector<int> sets;
    for (int i = 0; i < ticks; ++i) {
        sets.push_back(show.FCurrent);
        show.Step(surface, canvas);
    }
    return sets;
}

std::vector<std::pair<int, int>> Runs(const std::vector<int>& values) {
    std::vector<std::pair<int, int>> runs;
    for (int v : values) {
        if (runs.empty() || runs.back().first != v) runs.push_back({v, 0});
        ++runs.back().second;
    }
    return runs;
}

TEST(Show, DefaultSpeedPausesFourHundredTicksAfterTheTitleAndLoops) {
    ShowFixture f;
    Show show(f.content, f.settings, f.random, nullptr, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    const int loop = 212 + 400 + 7 * 158;
    const auto runs = Runs(TraceSets(show, 2 * loop + 1));
    // Title 212 ticks plus the 400-tick pause with the background alone.
    std::vector<std::pair<int, int>> expected = {{0, 612}};
    for (int i = 1; i < 8; ++i) expected.push_back({i, 158});
    expected.push_back({0, 612});
    for (int i = 1; i < 8; ++i) expected.push_back({i, 158});
    expected.push_back({0, 1});
    EXPECT_EQ(runs, expected);
}

TEST(Show, TitlePauseCountsDownOnlyAfterTheTitleFinishes) {
    ShowFixture f;
    Show show(f.content, f.settings, f.random, nullptr, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    TraceSets(show, 212);
    EXPECT_EQ(show.Current().FState, kFinished);
    EXPECT_EQ(show.FTitleCountdown, 399);
}

TEST(Show, FastSpeedMovesOnInTheTickTheTitleFinishes) {
    ShowFixture f(50);
    Show show(f.content, f.settings, f.random, nullptr, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    const auto runs = Runs(TraceSets(show, 14));
    EXPECT_EQ(runs[0], (std::pair{0, 13}));
    EXPECT_EQ(runs[1].first, 1);
}

TEST(Show, OtherSetsLandAtRandomWhereTheyFitAndReseedFirst) {
    ShowFixture f(255);
    Show show(f.content, f.settings, f.random, nullptr, ScreenGeometry::FullScreen(800, 600));
    show.Start();
    const int reseedsAtStart = f.random.reseeds;
    for (int set = 1; set <= 4; ++set) show.NextPictureSet();
    EXPECT_EQ(f.random.reseeds, reseedsAtStart + 4);
    // Set 4's 200 x 285 pictures: x from 0 to 599, y from 0 to 314.
    EXPECT_EQ(f.random.ranges[6], 600);
    EXPECT_EQ(f.random.ranges[7], 315);
    EXPECT_EQ(show.Current().FLeft, 599);
    EXPECT_EQ(show.Current().FTop, 314);
    EXPECT_EQ(show.Current().FState, kFadeIn);
    EXPECT_EQ(show.Display().current, f.content.sets[4].colourTable);
}

TEST(Show, PictureAsLargeAsTheClientSitsAtTheTopLeft) {
    ShowFixture f;
    // A 200 x 150 client: set 1 (200 x 202) fits exactly across and is taller.
    Show show(f.content, f.settings, f.random, nullptr, ScreenGeometry{1024, 768, 200, 150});
    show.Start();
    show.NextPictureSet();
    EXPECT_EQ(show.Current().FLeft, 0);
    EXPECT_EQ(show.Current().FTop, 0);
    EXPECT_TRUE(f.random.ranges.empty());
}

TEST(Show, AfterTheLastSetTheTitleReturnsWithItsPause) {
    ShowFixture f;
    Show show(f.content, f.settings, f.random, nullptr, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    for (int i = 1; i < 8; ++i) show.NextPictureSet();
    show.FTitleCountdown = -3;
    show.NextPictureSet();
    EXPECT_EQ(show.FCurrent, 0);
    EXPECT_EQ(show.FTitleCountdown, 400);
    EXPECT_EQ(show.Current().FLeft, 299);
    EXPECT_EQ(show.Current().FAlpha, 0);
}

TEST(Show, SpeedComesFromTheSettingsFile) {
    ShowFixture f(40);
    Show show(f.content, f.settings, f.random, nullptr, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    EXPECT_EQ(show.Speed().FadeStep, 40);
    EXPECT_EQ(show.Speed().HoldFrames, 10);
    EXPECT_EQ(show.FTitleCountdown, 100);
}

TEST(PlacementRandom, UniformBelowStaysInRangeAndCoversIt) {
    FixedSeedRandom a(42);
    FixedSeedRandom b(42);
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 7000; ++i) {
        const int v = a.Below(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        ++seen[v];
        EXPECT_EQ(v, b.Below(7));
    }
    for (int count : seen) EXPECT_GT(count, 800);
    EXPECT_EQ(RandomPosition(a, 0), 0);
    EXPECT_EQ(RandomPosition(a, -50), 0);
}

TEST(PlacementRandom, ClockSeededSourceReseedsFromTheClock) {
    std::uint32_t now = 1000;
    ClockSeededRandom r([&] { return now; });
    const int first = r.Below(1000000);
    r.Reseed();
    EXPECT_EQ(r.Below(1000000), first);
    now = 2000;
    r.Reseed();
    EXPECT_NE(r.Below(1000000), first);
    EXPECT_LT(MillisecondsSinceMidnightUtc(), 86400000u);
}

}  // namespace
}  // namespace ravelmoor
