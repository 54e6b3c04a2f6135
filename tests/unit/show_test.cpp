#include "saver/show.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_text_canvas.h"
#include "saver/built_in_content.h"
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
    ShowContent content = SizedContent();
    HighestRandom random;
    testing::FakeTextCanvas canvas;
    ShowSpeed speed;

    explicit ShowFixture(int setting = 10) : speed(ShowSpeed::FromSetting(setting)) {}
};

TEST(Show, StartMakesTheCentredTitleCurrentAndBuildsEightSets) {
    for (auto [w, h, x, y] : {std::array{1024, 768, 299, 344}, std::array{800, 600, 187, 260}}) {
        ShowFixture f;
        Show show(f.content, f.speed, f.random, ScreenGeometry::FullScreen(w, h));
        show.Start();
        ASSERT_EQ(show.Sets().size(), 8u);
        const ShowSnapshot at = show.Snapshot();
        EXPECT_EQ(at.set, 0);
        EXPECT_EQ(at.left, x);
        EXPECT_EQ(at.top, y);
        EXPECT_EQ(at.state, PictureSetState::FadeIn);
        EXPECT_EQ(at.countdown, 400);
        EXPECT_TRUE(show.Sets()[0].CaptionAtFoot());
        EXPECT_EQ(show.Sets()[0].ImageCount(), 1);
        for (std::size_t i = 1; i < 8; ++i) {
            EXPECT_FALSE(show.Sets()[i].CaptionAtFoot());
            EXPECT_EQ(show.Sets()[i].ImageCount(), 2);
            EXPECT_EQ(show.Sets()[i].Caption(), f.content.captions[i]);
        }
        EXPECT_TRUE(f.random.ranges.empty());  // the title is never placed at random
        // The title set's colours are in the display, loaded twice.
        EXPECT_EQ(show.Display().loads, 2);
        EXPECT_EQ(show.Display().current, f.content.sets[0].colourTable);
    }
}

// Decoding waits for each set: ahead of its turn when the show is asked
// (between frames), at its turn at the latest. Colour tables serve only a
// 256-colour display and are built for the current set when it asks.
TEST(Show, DecodesEachSetAheadOrAtItsTurnAndBuildsColourTablesOnlyWhenAsked) {
    ShowFixture f;
    f.content = LoadBuiltInContent(Decoding::kWhenNeeded);
    Show show(f.content, ShowSpeed::FromSetting(255), f.random,
              ScreenGeometry::FullScreen(800, 600));
    show.Start();
    const auto decoded = [&](int set) { return !f.content.sets[set].decode; };
    EXPECT_TRUE(decoded(0));
    for (int set = 1; set < kPictureSetCount; ++set) EXPECT_FALSE(decoded(set)) << set;
    EXPECT_TRUE(show.PrepareNextSet());
    EXPECT_TRUE(decoded(1));
    EXPECT_FALSE(decoded(2));
    EXPECT_FALSE(show.PrepareNextSet());

    Surface surface(800, 600);
    while (show.CurrentIndex() != 2) show.Step(surface, f.canvas);
    EXPECT_TRUE(decoded(2));  // not asked for ahead: decoded at its turn
    EXPECT_FALSE(decoded(3));
    EXPECT_EQ(show.Snapshot().left, 599);  // placed by its real size, 200 wide
    for (const ImageList& list : f.content.sets) EXPECT_FALSE(list.colourTableBuilt);

    const ColourTable& table = show.Display().current;
    EXPECT_TRUE(f.content.sets[2].colourTableBuilt);
    EXPECT_EQ(table, f.content.sets[2].colourTable);
    EXPECT_FALSE(f.content.sets[1].colourTableBuilt);
}

TEST(Show, FirstTickShowsOnlyTheBackgroundAtTheTop) {
    ShowFixture f;
    Show show(f.content, f.speed, f.random, ScreenGeometry::FullScreen(1024, 768));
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
        sets.push_back(show.CurrentIndex());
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
    Show show(f.content, f.speed, f.random, ScreenGeometry::FullScreen(1024, 768));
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
    Show show(f.content, f.speed, f.random, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    TraceSets(show, 212);
    EXPECT_EQ(show.Snapshot().state, PictureSetState::Finished);
    EXPECT_EQ(show.Snapshot().countdown, 399);
}

TEST(Show, FastSpeedMovesOnInTheTickTheTitleFinishes) {
    ShowFixture f(50);
    Show show(f.content, f.speed, f.random, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    const auto runs = Runs(TraceSets(show, 14));
    EXPECT_EQ(runs[0], (std::pair{0, 13}));
    EXPECT_EQ(runs[1].first, 1);
}

TEST(Show, OtherSetsLandAtRandomWhereTheyFitAndReseedFirst) {
    ShowFixture f(255);
    Show show(f.content, f.speed, f.random, ScreenGeometry::FullScreen(800, 600));
    show.Start();
    const int reseedsAtStart = f.random.reseeds;
    for (int set = 1; set <= 4; ++set) show.NextPictureSet();
    EXPECT_EQ(f.random.reseeds, reseedsAtStart + 4);
    // Set 4's 200 x 285 pictures: x from 0 to 599, y from 0 to 314.
    EXPECT_EQ(f.random.ranges[6], 600);
    EXPECT_EQ(f.random.ranges[7], 315);
    EXPECT_EQ(show.Current().Left(), 599);
    EXPECT_EQ(show.Current().Top(), 314);
    EXPECT_EQ(show.Current().State(), PictureSetState::FadeIn);
    EXPECT_EQ(show.Display().current, f.content.sets[4].colourTable);
}

TEST(Show, PictureAsLargeAsTheClientSitsAtTheTopLeft) {
    ShowFixture f;
    // A 200 x 150 client: set 1 (200 x 202) fits exactly across and is taller.
    Show show(f.content, f.speed, f.random, ScreenGeometry{1024, 768, 200, 150});
    show.Start();
    show.NextPictureSet();
    EXPECT_EQ(show.Current().Left(), 0);
    EXPECT_EQ(show.Current().Top(), 0);
    EXPECT_TRUE(f.random.ranges.empty());
}

TEST(Show, AfterTheLastSetTheTitleReturnsWithItsPause) {
    ShowFixture f;
    Show show(f.content, f.speed, f.random, ScreenGeometry::FullScreen(1024, 768));
    show.Start();
    TraceSets(show, 612);  // the title and its whole pause: the countdown is spent
    EXPECT_EQ(show.Snapshot().set, 1);
    EXPECT_EQ(show.Snapshot().countdown, 0);
    for (int i = 2; i < 8; ++i) show.NextPictureSet();
    show.NextPictureSet();
    const ShowSnapshot at = show.Snapshot();
    EXPECT_EQ(at.set, 0);
    EXPECT_EQ(at.countdown, 400);
    EXPECT_EQ(at.left, 299);
    EXPECT_EQ(at.alpha, 0);
}

// Speeds whose hold arithmetic does not fit 32 bits behave as with unbounded
// integers: every hold and the pause are over at once, so each set runs its
// fade-in, one hold frame, the cross-fade and so on, and the show moves on.
TEST(Show, SpeedsAtTheTopOfTheIntegerRangeKeepTheShowMoving) {
    for (int setting : {214748415, 300000000, 0x7FFFFFFF}) {
        ShowFixture f(setting);
        EXPECT_LE(f.speed.TitlePauseFrames(), 0) << setting;
        EXPECT_LE(f.speed.SingleHoldFrames(), 0) << setting;
        Show show(f.content, f.speed, f.random, ScreenGeometry::FullScreen(1024, 768));
        show.Start();
        // Title: fade-in, hold, fade-out, finished = 3 ticks, no pause; each
        // other set: five states of one tick each.
        const auto runs = Runs(TraceSets(show, 3 + 7 * 5 + 1));
        std::vector<std::pair<int, int>> expected = {{0, 3}};
        for (int i = 1; i < 8; ++i) expected.push_back({i, 5});
        expected.push_back({0, 1});
        EXPECT_EQ(runs, expected) << setting;
    }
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
