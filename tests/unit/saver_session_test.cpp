#include "saver/saver_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fake_text_canvas.h"
#include "gfx/draw.h"
#include "saver/built_in_content.h"
#include "saver/music_player.h"
#include "saver/show_run.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

// A player that records what it was asked and plays for as many checks as
// it is told.
class FakePlayer : public MusicPlayer {
public:
    void Open(const std::string& fileName) override {
        calls.push_back("open " + fileName);
        if (failOpen) throw MusicError("cannot open");
        open = true;
    }
    void Play() override {
        calls.push_back("play");
        if (!open) throw MusicError("nothing open");
        checksLeft = checksPerPlay;
    }
    bool Stopped() noexcept override {
        ++stoppedAsked;
        if (!open) return false;
        if (checksLeft > 0) {
            --checksLeft;
            return false;
        }
        return true;
    }
    // Opening in the background, it fails once as many checks have passed.
    bool OpenFailed() noexcept override {
        if (!open || failAfterChecks < 0 || checksSeen++ < failAfterChecks) return false;
        open = false;
        return true;
    }
    void Close() noexcept override {
        if (open) calls.push_back("close");
        open = false;
        if (failAfterChecks >= 0) calls.push_back("closed after failing");
    }
    bool failOpen = false;
    int failAfterChecks = -1;  // never
    int checksSeen = 0;
    bool open = false;
    int checksPerPlay = 3;  // 0: a file that never plays
    int checksLeft = 0;
    int stoppedAsked = 0;
    std::vector<std::string> calls;
};

struct SessionFixture {
    testing::TempFolder dir;
    SettingsFile settings{dir.path() / "RAVELMOOR.INI"};
    ShowContent content = LoadBuiltInContent();
    FixedSeedRandom random{7};
    FakePlayer player;
    testing::FakeTextCanvas canvas;
    Surface surface{640, 480};

    void WriteMusic(const char* play, const char* file) {
        if (play) settings.WriteString("MUSIC", "PLAY", play);
        if (file) settings.WriteString("MUSIC", "FILE", file);
    }
    SaverSession Session() {
        return SaverSession(settings, content, &player, random,
                            ScreenGeometry::FullScreen(640, 480));
    }
};

TEST(SaverSession, SpeedComesFromTheSettingsFile) {
    const std::pair<const char*, int> cases[] = {{nullptr, 10}, {"40", 40}, {"0", 1}, {"fast", 10}};
    for (auto [text, fadeStep] : cases) {
        SessionFixture f;
        if (text) f.settings.WriteString("GRAPHICS", "SPEED", text);
        SaverSession session = f.Session();
        EXPECT_EQ(session.GetShow().Speed().fadeStep, fadeStep) << (text ? text : "-");
        EXPECT_EQ(session.Snapshot().countdown, 10 * (50 - fadeStep));
    }
}

TEST(SaverSessionMusic, StartsOnlyWhenPlayIsTrueAndAFileIsNamed) {
    struct Case {
        const char* play;  // nullptr: key missing
        const char* file;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {nullptr, "/m/a.mid", {}},
        {"0", "/m/a.mid", {}},
        {"yes", "/m/a.mid", {}},
        {"1", "", {}},
        {"1", nullptr, {}},
        {"1", "/m/a.mid", {"open /m/a.mid", "play"}},
        {"-1", "/m/a.wav", {"open /m/a.wav", "play"}},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        f.WriteMusic(c.play, c.file);
        SaverSession session = f.Session();
        EXPECT_EQ(f.player.calls, c.calls)
            << (c.play ? c.play : "-") << " " << (c.file ? c.file : "-");
    }
}

TEST(SaverSessionMusic, WithoutAPlayerTheShowRunsSilent) {
    SessionFixture f;
    f.WriteMusic("1", "/m/a.mid");
    SaverSession session(f.settings, f.content, nullptr, f.random,
                         ScreenGeometry::FullScreen(640, 480));
    EXPECT_TRUE(session.Tick(f.surface, f.canvas));
    EXPECT_NO_THROW(session.Finish());
}

TEST(SaverSessionMusic, FailedOpenIsSilentAndNeverRetried) {
    SessionFixture f;
    f.WriteMusic("1", "/missing.mid");
    f.player.failOpen = true;
    SaverSession session = f.Session();
    for (int frame = 0; frame < 5; ++frame) EXPECT_NO_THROW(session.Tick(f.surface, f.canvas));
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"open /missing.mid"}));
}

TEST(SaverSessionMusic, MusicThatPlayedStartsAgainEachTimeItStops) {
    SessionFixture f;
    f.WriteMusic("1", "/m/a.wav");
    SaverSession session = f.Session();
    // Plays for three checks, is found stopped at the fourth and played again.
    for (int frame = 0; frame < 8; ++frame) session.Tick(f.surface, f.canvas);
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"open /m/a.wav", "play", "play", "play"}));
}

TEST(SaverSessionMusic, MusicThatNeverPlayedIsClosedAndNotTriedAgain) {
    SessionFixture f;
    f.WriteMusic("1", "/m/broken.mid");
    f.player.checksPerPlay = 0;
    SaverSession session = f.Session();
    for (int frame = 0; frame < 20; ++frame) session.Tick(f.surface, f.canvas);
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"open /m/broken.mid", "play", "close"}));
}

// An open a back end finishes in the background fails after the show has
// started: given up as a failed open is, never tried again, and the show
// no longer kept awake for it.
TEST(SaverSessionMusic, MusicWhoseOpenFailsInTheBackgroundIsGivenUp) {
    SessionFixture f;
    f.WriteMusic("1", "/m/far-away.wav");
    f.player.checksPerPlay = 1'000'000;
    f.player.failAfterChecks = 3;
    SaverSession session = f.Session();
    for (int tick = 0; tick < 300; ++tick) session.Tick(f.surface, f.canvas);  // into the pause
    EXPECT_EQ(f.player.calls,
              (std::vector<std::string>{"open /m/far-away.wav", "play", "closed after failing"}));
    EXPECT_GT(session.UnchangedTicksAhead(1000), 0);
}

TEST(SaverSession, FinishStopsTheMusicAndClearsTheRunningFlag) {
    SessionFixture f;
    f.WriteMusic("1", "/m/a.wav");
    f.settings.WriteBool("COMMON", "IS_RUNNING", true);
    SaverSession session = f.Session();
    session.Tick(f.surface, f.canvas);
    session.Finish();
    EXPECT_FALSE(f.player.open);
    EXPECT_FALSE(f.settings.ReadBool("COMMON", "IS_RUNNING", true));
}

// A run in a host's window: speed and music from its choices, and the
// settings file read, never written, whatever the file holds.
TEST(SaverSession, ChoicesTakeThePlaceOfSpeedAndPlayAndLeaveTheFileAsItIs) {
    struct Case {
        SessionChoices choices;
        const char* play;
        int fadeStep;
        bool opens;
    };
    const Case cases[] = {
        {{.speed = 3, .play = true, .clearsRunningFlag = false}, "0", 3, true},
        {{.speed = std::nullopt, .play = false, .clearsRunningFlag = false}, "1", 12, false},
        {{.speed = 25, .play = std::nullopt, .clearsRunningFlag = false}, "1", 25, true},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        f.settings.WriteInteger("GRAPHICS", "SPEED", 12);
        f.settings.WriteBool("COMMON", "IS_RUNNING", true);
        f.WriteMusic(c.play, "/m/a.wav");
        const auto before = testing::ReadWholeFile(f.settings.Path());
        SaverSession session(f.settings, f.content, &f.player, f.random,
                             ScreenGeometry::FullScreen(640, 480), c.choices);
        EXPECT_EQ(session.GetShow().Speed().fadeStep, c.fadeStep);
        session.Tick(f.surface, f.canvas);
        EXPECT_EQ(f.player.calls.size() == 2 && f.player.calls[0] == "open /m/a.wav", c.opens)
            << c.fadeStep;
        session.Finish();
        EXPECT_FALSE(f.player.open);
        EXPECT_EQ(testing::ReadWholeFile(f.settings.Path()), before) << c.fadeStep;
    }
}

// The whole show loop at a fast speed: a frame is drawn exactly when its
// look differs from the one before, and every frame, drawn or kept, equals
// the frame drawn afresh on a cleared surface.
TEST(SaverSession, UnchangedFramesAreNeitherClearedNorDrawnAndStayExact) {
    SessionFixture f;
    f.settings.WriteInteger("GRAPHICS", "SPEED", 25);
    SaverSession session = f.Session();
    FixedSeedRandom referenceRandom{7};
    Show reference(f.content, ShowSpeed::FromSetting(25), referenceRandom,
                   ScreenGeometry::FullScreen(640, 480));
    reference.Start();
    Surface fresh(640, 480);
    int drawn = 0;
    int kept = 0;
    std::optional<ShowLook> previous;
    for (int tick = 0; tick < 1200; ++tick) {
        const ShowLook look = session.GetShow().Look();
        const int outputsBefore = static_cast<int>(f.canvas.outputs.size());
        const bool changed = session.Tick(f.surface, f.canvas);
        EXPECT_EQ(changed, !previous || *previous != look) << tick;
        if (!changed) {
            EXPECT_EQ(static_cast<int>(f.canvas.outputs.size()), outputsBefore) << tick;
        }
        (changed ? drawn : kept) += 1;
        previous = look;

        Fill(fresh, kBlackPixel);
        testing::FakeTextCanvas canvas;
        reference.Step(fresh, canvas);
        if (tick % 7 == 0 || !changed) {
            ASSERT_TRUE(
                std::equal(f.surface.Pixels(), f.surface.Pixels() + 640 * 480, fresh.Pixels()))
                << "tick " << tick;
        }
    }
    // Speed 25: each hold lasts 25 frames and the title's pause 250; both kinds
    // of frame came up many times.
    EXPECT_GT(kept, 400);
    EXPECT_GT(drawn, 250);
}

// A platform may sleep through the ticks that change nothing and run them at
// once: the promised ticks are indeed unchanged, the tick after them draws,
// and a session that skipped them stands exactly where one that ticked them
// does, with the same frame.
TEST(SaverSession, UnchangedTicksAheadCanBeSkippedWithoutAnyDifference) {
    SessionFixture f;
    f.settings.WriteInteger("GRAPHICS", "SPEED", 25);
    SaverSession ticked = f.Session();
    FixedSeedRandom otherRandom{7};
    SaverSession skipping(f.settings, f.content, nullptr, otherRandom,
                          ScreenGeometry::FullScreen(640, 480));
    Surface other(640, 480);
    int ticks = 0;
    int skipped = 0;
    while (ticks < 2500) {
        const int quiet = ticked.UnchangedTicksAhead(1000);
        ASSERT_EQ(skipping.UnchangedTicksAhead(1000), quiet) << ticks;
        for (int i = 0; i < quiet; ++i) ASSERT_FALSE(ticked.Tick(f.surface, f.canvas)) << ticks + i;
        skipping.SkipUnchangedTicks(quiet);
        ticks += quiet;
        skipped += quiet;
        const ShowSnapshot a = ticked.Snapshot();
        const ShowSnapshot b = skipping.Snapshot();
        ASSERT_EQ(std::tie(a.set, a.state, a.alpha, a.textAlpha, a.left, a.top, a.countdown),
                  std::tie(b.set, b.state, b.alpha, b.textAlpha, b.left, b.top, b.countdown))
            << ticks;
        ASSERT_TRUE(ticked.Tick(f.surface, f.canvas)) << ticks;
        ASSERT_TRUE(skipping.Tick(other, f.canvas)) << ticks;
        ASSERT_TRUE(std::equal(f.surface.Pixels(), f.surface.Pixels() + 640 * 480, other.Pixels()))
            << ticks;
        ++ticks;
    }
    EXPECT_GT(skipped, 1000);  // two loops at speed 25 hold still for over half their ticks
    EXPECT_EQ(ticked.UnchangedTicksAhead(3), std::min(3, ticked.UnchangedTicksAhead(1000)));
}

// Between frames the session resolves the caption's font first (before
// the title's caption shows in the second frame), then decodes the set
// that comes next; it draws nothing and moves the show not at all.
TEST(SaverSession, PrepareAheadResolvesTheFontThenDecodesTheNextSet) {
    SessionFixture f;
    f.content = LoadBuiltInContent(Decoding::kWhenNeeded);
    SaverSession session = f.Session();
    session.Tick(f.surface, f.canvas);
    const ShowSnapshot before = session.Snapshot();
    testing::FakeTextCanvas canvas;
    session.PrepareAhead(canvas);
    EXPECT_EQ(canvas.font, CaptionFont());
    EXPECT_EQ(canvas.heightQueries, 1);
    EXPECT_EQ(canvas.begins, 0);
    EXPECT_TRUE(f.content.sets[1].decode) << "decoded with the font";
    session.PrepareAhead(canvas);
    EXPECT_FALSE(f.content.sets[1].decode);
    EXPECT_TRUE(f.content.sets[2].decode);
    session.PrepareAhead(canvas);
    EXPECT_TRUE(f.content.sets[2].decode);
    EXPECT_TRUE(canvas.outputs.empty());
    const ShowSnapshot after = session.Snapshot();
    EXPECT_EQ(std::tie(after.set, after.state, after.alpha, after.countdown),
              std::tie(before.set, before.state, before.alpha, before.countdown));
}

// Run as a platform runs it, into the pause after the title: while music
// plays the show sleeps through still frames too, but never past a music
// check, and every tick it takes checks the music; without music it sleeps
// through the pause in longer stretches.
TEST(SaverSession, WhileMusicPlaysTheShowSleepsOnlyBetweenMusicChecks) {
    for (const bool music : {true, false}) {
        SessionFixture f;
        if (music) f.WriteMusic("1", "/m/a.wav");
        f.player.checksPerPlay = 1'000'000;
        SaverSession session = f.Session();
        int ticks = 0;
        int taken = 0;
        int longest = 0;
        while (ticks < 400) {
            session.Tick(f.surface, f.canvas);
            ++taken;
            const int ahead = session.UnchangedTicksAhead(1000);
            longest = std::max(longest, ahead);
            session.SkipUnchangedTicks(ahead);
            ticks += 1 + ahead;
        }
        if (music) {
            EXPECT_EQ(longest, SaverSession::kTicksPerMusicCheck - 1);
            EXPECT_EQ(f.player.stoppedAsked, taken);
            EXPECT_LT(taken, 400 - 100);  // the pause from tick 212 slept through in part
        } else {
            EXPECT_GT(longest, SaverSession::kTicksPerMusicCheck);
        }
    }
}

TEST(SaverSession, ANewSurfaceOrSizeIsDrawnAfresh) {
    SessionFixture f;
    SaverSession session = f.Session();
    for (int tick = 0; tick < 300; ++tick) session.Tick(f.surface, f.canvas);  // into the pause
    EXPECT_FALSE(session.Tick(f.surface, f.canvas));
    Surface other(640, 480);
    EXPECT_TRUE(session.Tick(other, f.canvas));
    EXPECT_FALSE(session.Tick(other, f.canvas));
    session.Resize(ScreenGeometry::FullScreen(640, 480));
    EXPECT_TRUE(session.Tick(other, f.canvas));
    Surface smaller(320, 240);
    smaller.MarkCleanOutsideDrawn();
    EXPECT_TRUE(session.Tick(smaller, f.canvas));
}

// A screen's surface starts as zeros and is never filled: what it shows,
// colour for colour, is the frame a black-filled surface holds, through
// fades, cross-fades, captions and the change of sets.
TEST(SaverSession, AScreenSurfaceShowsTheSameFramesAsABlackOne) {
    SessionFixture black;
    SessionFixture screen;
    SaverSession reference = black.Session();
    SaverSession onScreen = screen.Session();
    Surface surface = Surface::ForScreen(640, 480);
    for (int tick = 0; tick < 900; ++tick) {
        reference.Tick(black.surface, black.canvas);
        onScreen.Tick(surface, screen.canvas);
        if (tick % 7 != 0 && tick < 880) continue;
        int differing = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                differing += RgbOf(surface.At(x, y)) != RgbOf(black.surface.At(x, y));
            }
        }
        ASSERT_EQ(differing, 0) << "tick " << tick;
    }
}

// A compositor holds the buffer it shows, so each frame is drawn straight
// into another one, which holds whichever earlier frame was drawn there (or
// nothing yet), and now and then the surface is configured afresh. The
// frame each present puts on the screen is, colour for colour, the frame
// drawn whole, through a whole loop with its captions.
TEST(SaverSession, FramesDrawnIntoBuffersInTurnAreTheFramesDrawnWhole) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    SessionFixture black;
    SessionFixture buffered;
    black.settings.WriteInteger("GRAPHICS", "SPEED", 25);
    buffered.settings.WriteInteger("GRAPHICS", "SPEED", 25);
    SaverSession reference = black.Session();
    SaverSession session = buffered.Session();
    testing::InkTextCanvas referenceCanvas(false);
    testing::InkTextCanvas canvas(false);
    // A buffer's memory, as a compositor's shared memory starts: zeros.
    std::vector<std::vector<Pixel>> memory(3, std::vector<Pixel>(kWidth * kHeight, 0));
    std::vector<Surface> buffers;
    for (auto& m : memory)
        buffers.push_back(Surface::ViewOfZeros(m.data(), kWidth, kHeight, kWidth));
    std::size_t onScreen = 0;
    int presented = 0;
    int intoOlder = 0;  // frames drawn into a buffer that holds an older frame than the screen
    std::vector<int> drawnAt(buffers.size(), -1);
    const int loop = 2 * 212 + 8 * 158;
    for (int tick = 0; tick < loop; ++tick) {
        if (tick % 500 == 499) session.Resize(ScreenGeometry::FullScreen(kWidth, kHeight));
        // Either buffer the compositor does not show, by turns that vary.
        const std::size_t next = (onScreen + 1 + static_cast<std::size_t>(tick / 3 % 2)) % 3;
        reference.Tick(black.surface, referenceCanvas);
        if (session.Tick(buffers[next], canvas)) {
            intoOlder += drawnAt[next] >= 0 && drawnAt[next] < drawnAt[onScreen];
            drawnAt[next] = tick;
            onScreen = next;
            ++presented;
        }
        if (presented == 0) continue;
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                differing += RgbOf(buffers[onScreen].At(x, y)) != RgbOf(black.surface.At(x, y));
            }
        }
        ASSERT_EQ(differing, 0) << "tick " << tick << " set " << session.GetShow().CurrentIndex();
    }
    EXPECT_EQ(session.Snapshot().set, reference.Snapshot().set);
    EXPECT_GT(presented, 250);
    EXPECT_GT(intoOlder, 50);
}

// The mouse rule: the first position is remembered; only a position that
// differs from it in both x and y ends the show.
TEST(PointerWatch, OnlyAMoveOnBothAxesFromTheFirstPositionCounts) {
    struct Case {
        std::vector<std::pair<int, int>> moves;
        bool closes;  // at the last move
    };
    const Case cases[] = {
        {{{100, 100}}, false},
        {{{100, 100}, {100, 300}}, false},
        {{{100, 100}, {300, 100}, {100, 300}}, false},
        {{{100, 100}, {101, 101}}, true},
        {{{0, 0}, {5, 5}}, true},
        {{{100, 100}, {300, 300}, {100, 100}}, false},  // back at the start
        // Over a monitor left of or above the show.
        {{{-1, -1}, {-1, 40}, {30, -1}}, false},
        {{{-1, -1}, {-2, -2}}, true},
        {{{-900, 300}, {-800, 300}, {-900, 350}}, false},
        {{{-900, 300}, {-890, 290}}, true},
    };
    for (const Case& c : cases) {
        PointerWatch watch;
        watch.Reset();
        bool closes = false;
        for (auto [x, y] : c.moves) closes = watch.Moved(x, y);
        EXPECT_EQ(closes, c.closes) << c.moves.size() << " moves";
    }
    PointerWatch watch;
    watch.Reset();
    watch.Moved(10, 10);
    watch.Reset();  // a new run remembers a new first position
    EXPECT_FALSE(watch.Moved(50, 50));
    EXPECT_TRUE(watch.Moved(60, 60));
}

// A player a run owns, writing into a log the test keeps, its own end too.
class LoggingPlayer : public MusicPlayer {
public:
    explicit LoggingPlayer(std::vector<std::string>& log) : log_(log) {}
    ~LoggingPlayer() override { log_.push_back("player gone"); }
    void Open(const std::string& fileName) override { log_.push_back("open " + fileName); }
    void Play() override { log_.push_back("play"); }
    bool Stopped() noexcept override { return false; }
    void Close() noexcept override { log_.push_back("close"); }

private:
    std::vector<std::string>& log_;
};

TEST(ShowRun, ASeededRunDrawsFrameForFrameWhatASessionBuiltByHandDraws) {
    SessionFixture f;
    FixedSeedRandom random(4);
    SaverSession byHand(f.settings, f.content, nullptr, random,
                        ScreenGeometry::FullScreen(640, 480));
    ShowRun run(f.settings, nullptr, std::make_unique<FixedSeedRandom>(4));
    SaverSession& assembled = run.Start(ScreenGeometry::FullScreen(640, 480));
    EXPECT_EQ(&run.Start(ScreenGeometry::FullScreen(320, 200)), &assembled);
    Surface byHandSurface(640, 480);
    Surface assembledSurface(640, 480);
    const auto pixels = [](const Surface& s) {
        return std::vector<Pixel>(s.Pixels(), s.Pixels() + s.StridePixels() * s.Height());
    };
    // One loop of the show: the title, then every set placed at random.
    int lastSet = 0;
    for (int tick = 0; tick < 2200; ++tick) {
        lastSet = std::max(lastSet, assembled.Snapshot().set);
        const ShowSnapshot expected = byHand.Snapshot();
        const ShowSnapshot got = assembled.Snapshot();
        ASSERT_EQ(std::tie(got.set, got.state, got.alpha, got.left, got.top, got.countdown),
                  std::tie(expected.set, expected.state, expected.alpha, expected.left,
                           expected.top, expected.countdown))
            << "tick " << tick;
        byHand.Tick(byHandSurface, f.canvas);
        assembled.Tick(assembledSurface, f.canvas);
        if (tick % 10 == 0) {
            ASSERT_EQ(pixels(assembledSurface), pixels(byHandSurface)) << tick;
        }
    }
    EXPECT_EQ(lastSet, kPictureSetCount - 1);
}

TEST(ShowRun, ItsSessionsTakeItsMusicAndChoicesAndGoBeforeThePlayer) {
    std::vector<std::string> log;
    SessionFixture f;
    f.WriteMusic("0", "/m/a.mid");
    {
        SessionChoices choices;
        choices.play = true;
        choices.clearsRunningFlag = false;
        ShowRun run(f.settings, std::make_unique<LoggingPlayer>(log), nullptr, choices);
        EXPECT_EQ(run.Session(), nullptr);
        std::unique_ptr<SaverSession> own = run.NewSession(ScreenGeometry::FullScreen(64, 48));
        EXPECT_EQ(log, (std::vector<std::string>{"open /m/a.mid", "play"}));
        own->Finish();
        own.reset();
        log.clear();
        run.Start(ScreenGeometry::FullScreen(64, 48)).Finish();
        EXPECT_NE(run.Session(), nullptr);
    }
    EXPECT_EQ(log,
              (std::vector<std::string>{"open /m/a.mid", "play", "close", "close", "player gone"}));
    EXPECT_EQ(f.settings.ReadString("COMMON", "IS_RUNNING", "unset"), "unset")
        << "a run that leaves the flag alone wrote it";
}

}  // namespace
}  // namespace ravelmoor
