#include "saver/background_music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

class FakePlayer : public MusicPlayer {
public:
    void Open() override {
        calls.push_back("open");
        if (failOpen) throw MusicError("cannot open");
        open = true;
        mode = MusicMode::Playing;
    }
    void Play() override {
        calls.push_back("play");
        if (!open) throw MusicError("No MCI device open");
        mode = MusicMode::Playing;
    }
    MusicMode Mode() noexcept override {
        calls.push_back("mode");
        return open ? mode : MusicMode::NotReady;
    }
    bool failOpen = false;
    bool open = false;
    MusicMode mode = MusicMode::NotReady;
    std::vector<std::string> calls;
};

struct MusicFixture {
    testing::TempFolder dir;
    SettingsFile settings{dir.path() / "RAVELMOOR.INI"};
    FakePlayer player;
};

TEST(MusicStart, PlaysTheFileOnlyWhenPlayIsTrueAndAFileIsNamed) {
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
        {"1", "/m/a.mid", {"open", "play"}},
        {"-1", "/m/a.wav", {"open", "play"}},
    };
    for (const Case& c : cases) {
        MusicFixture f;
        if (c.play) f.settings.WriteString("MUSIC", "PLAY", c.play);
        if (c.file) f.settings.WriteString("MUSIC", "FILE", c.file);
        StartMusic(f.settings, f.player);
        EXPECT_EQ(f.player.calls, c.calls) << (c.play ? c.play : "-") << " " << (c.file ? c.file : "-");
    }
}

TEST(MusicStart, FailedOpenIsSilentAndNeverRetried) {
    MusicFixture f;
    f.settings.WriteBool("MUSIC", "PLAY", true);
    f.settings.WriteString("MUSIC", "FILE", "/missing.mid");
    f.player.failOpen = true;
    EXPECT_NO_THROW(StartMusic(f.settings, f.player));
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"open"}));
    for (int frame = 0; frame < 3; ++frame) EXPECT_NO_THROW(CheckMusic(f.player));
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"open", "mode", "mode", "mode"}));
}

TEST(MusicCheck, PlaysAgainOnlyWhenStopped) {
    FakePlayer player;
    player.SetFileName("/m/a.mid");
    player.open = true;
    for (MusicMode mode : {MusicMode::Playing, MusicMode::Paused, MusicMode::Seeking,
                           MusicMode::NotReady, MusicMode::Open}) {
        player.mode = mode;
        player.calls.clear();
        CheckMusic(player);
        EXPECT_EQ(player.calls, (std::vector<std::string>{"mode"}));
    }
    player.mode = MusicMode::Stopped;
    player.calls.clear();
    CheckMusic(player);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"mode", "play"}));
    EXPECT_EQ(player.mode, MusicMode::Playing);
}

TEST(MusicCheck, NothingWithoutAFileName) {
    FakePlayer player;
    player.open = true;
    player.mode = MusicMode::Stopped;
    CheckMusic(player);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"mode"}));
}

}  // namespace
}  // namespace ravelmoor
