// The one music of a display: the lock that the copies on it share, and
// the player that plays only while its copy holds it.
#include "platform/qt/music_turn.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "../unit/temp_folder.h"
#include "platform/qt/display_music_player.h"

namespace ravelmoor::qt {
namespace {

TEST(MusicTurn, OneKeyPerDisplayWhateverItsScreenOrSpelling) {
    const std::pair<std::string_view, std::string> cases[] = {
        {":0", "display-0"},
        {":0.0", "display-0"},
        {":0.1", "display-0"},
        {"unix:0", "display-0"},
        {":10", "display-10"},
        {"localhost:10.0", "localhost-display-10"},
        {"moor.example.org:2.1", "moor.example.org-display-2"},
        {"tcp/moor.example.org:2", "moor.example.org-display-2"},
        {"[::1]:3", "___1_-display-3"},
        {"../../etc:1", "etc-display-1"},
        {"", "display-unknown"},
        {"castle", "display-unknown"},
        {":", "display-unknown"},
        {":x", "display-unknown"},
        {":0.", "display-0"},
    };
    for (const auto& [display, key] : cases) EXPECT_EQ(DisplayKey(display), key) << display;
    // Whatever DISPLAY holds, the lock file lies in the folder given.
    for (const auto& [display, key] : cases) {
        EXPECT_EQ(MusicTurn::LockFileFor("/run/user/1000", display).parent_path(), "/run/user/1000")
            << display;
    }
}

// Every copy of this user's finds the same lock file for its display,
// wherever its environment says the runtime folder is, and the name of this
// machine in it keeps apart the machines that share one home folder.
TEST(MusicTurn, CopiesMeetInOneFolderOfTheUsersOwn) {
    const std::filesystem::path settings = "/home/me/.config/ravelmoor/RAVELMOOR.INI";
    EXPECT_EQ(MusicTurn::FolderFor(settings, "/run/user/1000"), "/run/user/1000");
    EXPECT_EQ(MusicTurn::FolderFor(settings, std::nullopt), "/home/me/.config/ravelmoor");
    const std::string machine = MachineKey();
    EXPECT_FALSE(machine.empty());
    EXPECT_EQ(machine.find('/'), std::string::npos) << machine;
    EXPECT_EQ(MusicTurn::LockFileFor("/run/user/1000", ":0.1"),
              std::filesystem::path("/run/user/1000") /
                  ("ravelmoor-music-" + machine + "-display-0.lock"));
    EXPECT_NE(MusicTurn::LockFileFor("/f", ":0"), MusicTurn::LockFileFor("/f", ":1"));
}

TEST(MusicTurn, OneHolderAtATimeAndTheNextOneOnceItIsReleased) {
    testing::TempFolder dir;
    const auto lock = MusicTurn::LockFileFor(dir.path(), ":0");
    MusicTurn first(lock), second(lock), otherDisplay(MusicTurn::LockFileFor(dir.path(), ":1"));
    EXPECT_TRUE(first.TryTake());
    EXPECT_TRUE(first.TryTake());  // held already
    EXPECT_FALSE(second.TryTake());
    EXPECT_TRUE(otherDisplay.TryTake());
    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_TRUE(second.TryTake());
    EXPECT_FALSE(first.TryTake());
    EXPECT_EQ(std::filesystem::status(lock).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(MusicTurn, EndsWithItsHolder) {
    testing::TempFolder dir;
    const auto lock = MusicTurn::LockFileFor(dir.path(), ":0");
    {
        MusicTurn holder(lock);
        ASSERT_TRUE(holder.TryTake());
    }
    MusicTurn next(lock);
    EXPECT_TRUE(next.TryTake());
}

// Nobody else decides whether this user hears music: a link at the lock's
// place, something that is no plain file, a folder that cannot be written.
TEST(MusicTurn, IsNeverTakenThroughSomethingThatIsNotItsOwnFile) {
    testing::TempFolder dir;
    const auto lock = MusicTurn::LockFileFor(dir.path(), ":0");
    std::ofstream(dir.path() / "target") << "";
    std::filesystem::create_symlink(dir.path() / "target", lock);
    EXPECT_FALSE(MusicTurn(lock).TryTake());
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);
    EXPECT_FALSE(MusicTurn(lock).TryTake());
    EXPECT_FALSE(MusicTurn(dir.path() / "missing-folder" / "music.lock").TryTake());
    if (::getuid() == 0) {
        // As root the test can hand the file to someone else.
        const auto foreign = MusicTurn::LockFileFor(dir.path(), ":7");
        std::ofstream(foreign) << "";
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(MusicTurn(foreign).TryTake());
    }
}

// A player that notes what it is asked to do.
class NotingPlayer : public MusicPlayer {
public:
    explicit NotingPlayer(std::vector<std::string>& log, bool opens = true)
        : log_(log), opens_(opens) {}
    void Open(const std::string& fileName) override {
        log_.push_back("open " + fileName);
        if (!opens_) throw MusicError("cannot play " + fileName);
        open_ = true;
        stopped_ = true;
    }
    void Play() override {
        if (!open_) throw MusicError("No music open");
        log_.push_back("play");
        stopped_ = false;
    }
    bool Stopped() noexcept override { return open_ && stopped_; }
    bool OpenFailed() noexcept override { return failed_; }
    void Close() noexcept override {
        if (open_) log_.push_back("close");
        open_ = false;
        failed_ = false;
    }
    void End() { stopped_ = true; }  // played to its end
    // What an open finished in the background comes to when it fails.
    void FailInTheBackground() {
        open_ = false;
        failed_ = true;
    }

private:
    std::vector<std::string>& log_;
    bool opens_;
    bool open_ = false;
    bool stopped_ = false;
    bool failed_ = false;
};

class DisplayMusicPlayerTest : public ::testing::Test {
protected:
    struct Copy {
        std::vector<std::string> log;
        NotingPlayer* player = nullptr;
        std::unique_ptr<DisplayMusicPlayer> music;
        bool running = true;
    };
    std::unique_ptr<Copy> Start(bool opens = true) {
        auto copy = std::make_unique<Copy>();
        auto player = std::make_unique<NotingPlayer>(copy->log, opens);
        copy->player = player.get();
        Copy* c = copy.get();
        copy->music = std::make_unique<DisplayMusicPlayer>(
            std::move(player), std::make_unique<MusicTurn>(lock), [c] { return c->running; },
            std::chrono::seconds(0));
        return copy;
    }
    testing::TempFolder dir;
    std::filesystem::path lock = MusicTurn::LockFileFor(dir.path(), ":0");
};

TEST_F(DisplayMusicPlayerTest, OnlyTheCopyHoldingTheTurnOpensAndPlays) {
    auto first = Start();
    auto second = Start();
    first->music->Open("night.mid");
    first->music->Play();
    second->music->Open("night.mid");
    second->music->Play();
    EXPECT_TRUE(first->music->HoldsTurn());
    EXPECT_FALSE(second->music->HoldsTurn());
    EXPECT_EQ(first->log, (std::vector<std::string>{"open night.mid", "play"}));
    EXPECT_TRUE(second->log.empty());
    // To the show the waiting copy's music is on: never stopped, so never
    // closed as a file that did not play.
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(second->music->Stopped());
    EXPECT_TRUE(second->log.empty());
    // The playing copy's music loops as any music does.
    first->player->End();
    EXPECT_TRUE(first->music->Stopped());
}

TEST_F(DisplayMusicPlayerTest, AnotherCopyTakesTheMusicOverWhenThePlayingOneEnds) {
    auto first = Start();
    auto second = Start();
    first->music->Open("night.wav");
    second->music->Open("night.wav");
    second->music->Play();
    first.reset();  // its monitor went
    EXPECT_FALSE(second->music->Stopped());
    EXPECT_TRUE(second->music->HoldsTurn());
    EXPECT_EQ(second->log, (std::vector<std::string>{"open night.wav", "play"}));
    second->music->Close();
    EXPECT_FALSE(second->music->HoldsTurn());
    auto third = Start();
    third->music->Open("night.wav");
    EXPECT_TRUE(third->music->HoldsTurn());  // the turn went with the close
}

TEST_F(DisplayMusicPlayerTest, ACopyThatIsEndingNeverTakesTheMusicOver) {
    auto first = Start();
    auto second = Start();
    first->music->Open("night.mid");
    second->music->Open("night.mid");
    second->running = false;  // a quit signal waits: the host stops every copy
    first.reset();
    EXPECT_FALSE(second->music->Stopped());
    EXPECT_FALSE(second->music->HoldsTurn());
    EXPECT_TRUE(second->log.empty());
}

TEST_F(DisplayMusicPlayerTest, AFileThatDoesNotPlayGivesTheTurnBack) {
    auto broken = Start(/*opens=*/false);
    EXPECT_THROW(broken->music->Open("broken.mid"), MusicError);
    EXPECT_FALSE(broken->music->HoldsTurn());
    auto other = Start();
    other->music->Open("night.mid");
    EXPECT_TRUE(other->music->HoldsTurn());
    // A waiting copy that takes over a file it cannot open gives it up,
    // quietly, and hands the turn on.
    auto waiting = Start(/*opens=*/false);
    waiting->music->Open("broken.mid");
    other.reset();
    EXPECT_FALSE(waiting->music->Stopped());
    EXPECT_FALSE(waiting->music->HoldsTurn());
    EXPECT_EQ(waiting->log, (std::vector<std::string>{"open broken.mid"}));
    EXPECT_THROW(waiting->music->Play(), MusicError);
    auto last = Start();
    last->music->Open("night.mid");
    EXPECT_TRUE(last->music->HoldsTurn());
}

// The same when the file turns out not to play only after Open returned,
// in the copy that plays and in one that took the music over.
TEST_F(DisplayMusicPlayerTest, AFileThatFailsInTheBackgroundGivesTheTurnBack) {
    auto playing = Start();
    auto waiting = Start();
    playing->music->Open("far-away.wav");
    playing->music->Play();
    waiting->music->Open("far-away.wav");
    EXPECT_FALSE(playing->music->OpenFailed());
    playing->player->FailInTheBackground();
    EXPECT_FALSE(playing->music->Stopped());
    EXPECT_TRUE(playing->music->OpenFailed());
    EXPECT_FALSE(playing->music->HoldsTurn());
    EXPECT_FALSE(waiting->music->Stopped());  // takes it over
    EXPECT_TRUE(waiting->music->HoldsTurn());
    waiting->player->FailInTheBackground();
    EXPECT_TRUE(waiting->music->OpenFailed());
    EXPECT_FALSE(waiting->music->HoldsTurn());
    auto next = Start();
    next->music->Open("night.mid");
    EXPECT_TRUE(next->music->HoldsTurn());
    // A new open starts afresh.
    playing->music->Open("night.mid");
    EXPECT_FALSE(playing->music->OpenFailed());
}

TEST_F(DisplayMusicPlayerTest, LooksForTheTurnNoMoreThanOnceInItsInterval) {
    std::vector<std::string> log;
    auto player = std::make_unique<NotingPlayer>(log);
    DisplayMusicPlayer slow(std::move(player), std::make_unique<MusicTurn>(lock), nullptr,
                            std::chrono::hours(1));
    auto first = Start();
    first->music->Open("night.mid");
    slow.Open("night.mid");
    first.reset();
    EXPECT_FALSE(slow.Stopped());
    EXPECT_FALSE(slow.HoldsTurn());  // its next look is an hour away
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace ravelmoor::qt
