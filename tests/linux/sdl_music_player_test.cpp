// The SDL2_mixer player against SDL's disk audio driver, which writes what
// would have gone to the sound card into a file we can listen to.
#include "platform/qt/sdl_music_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "../unit/temp_folder.h"

namespace ravelmoor {
namespace {

using namespace std::chrono_literals;

void WriteLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit sine tone of the given length.
void WriteWav(const std::filesystem::path& path, double seconds) {
    const int rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    WriteLe(out, 36 + samples * 2, 4);
    out << "WAVEfmt ";
    WriteLe(out, 16, 4);
    WriteLe(out, 1, 2);
    WriteLe(out, 1, 2);
    WriteLe(out, rate, 4);
    WriteLe(out, rate * 2, 4);
    WriteLe(out, 2, 2);
    WriteLe(out, 16, 2);
    out << "data";
    WriteLe(out, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const auto v = static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        WriteLe(out, static_cast<std::uint16_t>(v), 2);
    }
}

// A format-0 MIDI file: one piano note held for about half a second.
void WriteMidi(const std::filesystem::path& path) {
    const std::vector<unsigned char> track = {
        0x00, 0xC0, 0x00,              // program: acoustic grand
        0x00, 0x90, 0x3C, 0x64,        // note on, middle C
        0x83, 0x60, 0x80, 0x3C, 0x40,  // 480 ticks later: note off
        0x00, 0xFF, 0x2F, 0x00};       // end of track
    std::ofstream out(path, std::ios::binary);
    out.write("MThd\0\0\0\6\0\0\0\1\x01\xE0", 14);
    out << "MTrk";
    for (int shift = 24; shift >= 0; shift -= 8) out.put(static_cast<char>(track.size() >> shift));
    out.write(reinterpret_cast<const char*>(track.data()), static_cast<std::streamsize>(track.size()));
}

// Peak absolute sample of the disk driver's output (16-bit).
int Loudness(const std::filesystem::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    int peak = 0;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), 2)) peak = std::max(peak, std::abs(int{sample}));
    return peak;
}

class SdlMusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir.path() / "out.raw").c_str(), 1);
    }
    std::filesystem::path Raw() const { return dir.path() / "out.raw"; }
    testing::TempFolder dir;
};

TEST_F(SdlMusicPlayerTest, WavPlaysAndStartsAgainAfterItsEnd) {
    WriteWav(dir.path() / "tone.wav", 0.3);
    SdlMusicPlayer player;
    player.SetFileName((dir.path() / "tone.wav").string());
    EXPECT_EQ(player.Mode(), MusicMode::NotReady);
    player.Open();
    player.Play();
    EXPECT_EQ(player.Mode(), MusicMode::Playing);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (player.Mode() == MusicMode::Playing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(player.Mode(), MusicMode::Stopped);  // at its end
    player.Play();                                  // rewinds and plays again
    EXPECT_EQ(player.Mode(), MusicMode::Playing);
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(Loudness(Raw()), 5000);
}

TEST_F(SdlMusicPlayerTest, MidiPlaysThroughTheSoundFont) {
    WriteMidi(dir.path() / "note.mid");
    SdlMusicPlayer player;
    player.SetFileName((dir.path() / "note.mid").string());
    player.Open();
    player.Play();
    std::this_thread::sleep_for(600ms);
    EXPECT_GT(Loudness(Raw()), 500);
}

TEST_F(SdlMusicPlayerTest, UnplayableFilesFailAtOpenWithoutOpeningAudio) {
    std::ofstream(dir.path() / "garbage.mid") << "this is not a MIDI file at all";
    std::ofstream(dir.path() / "notes.txt") << "MThd looks like MIDI but the name says text";
    WriteWav(dir.path() / "fake.mid", 0.1);  // a WAV dressed as MIDI
    for (const char* name : {"missing.wav", "garbage.mid", "notes.txt", "fake.mid"}) {
        SdlMusicPlayer player;
        player.SetFileName((dir.path() / name).string());
        EXPECT_THROW(player.Open(), MusicError) << name;
        EXPECT_EQ(player.Mode(), MusicMode::NotReady) << name;
        EXPECT_THROW(player.Play(), MusicError) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(Raw()));
}

}  // namespace
}  // namespace ravelmoor
