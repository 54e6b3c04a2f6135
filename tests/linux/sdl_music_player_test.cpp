// The SDL2_mixer player against SDL's disk audio driver, which writes what
// would have gone to the sound card into a file we can listen to.
#include "platform/qt/music_player.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "../unit/temp_folder.h"

namespace ravelmoor::qt {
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
    EXPECT_FALSE(player.Stopped());  // nothing open
    player.Open((dir.path() / "tone.wav").string());
    player.Play();
    EXPECT_FALSE(player.Stopped());
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!player.Stopped() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(player.Stopped());  // at its end
    player.Play();                  // rewinds and plays again
    EXPECT_FALSE(player.Stopped());
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(Loudness(Raw()), 5000);
}

TEST_F(SdlMusicPlayerTest, MidiPlaysThroughTheSoundFont) {
    WriteMidi(dir.path() / "note.mid");
    SdlMusicPlayer player;
    player.Open((dir.path() / "note.mid").string());
    player.Play();
    std::this_thread::sleep_for(600ms);
    EXPECT_GT(Loudness(Raw()), 500);
}

// Every file that is not music fails at open, at once, without opening the
// audio device: a named pipe (which would block an ordinary open for ever),
// a folder, a MIDI header with nothing behind it, and files whose names and
// contents disagree.
TEST_F(SdlMusicPlayerTest, UnplayableFilesFailAtOpenWithoutOpeningAudio) {
    std::ofstream(dir.path() / "garbage.mid") << "this is not a MIDI file at all";
    std::ofstream(dir.path() / "notes.txt") << "MThd looks like MIDI but the name says text";
    std::ofstream(dir.path() / "broken.mid") << "MThd" << std::string(40, '\x7f');
    WriteWav(dir.path() / "fake.mid", 0.1);  // a WAV dressed as MIDI
    ASSERT_EQ(mkfifo((dir.path() / "pipe.wav").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "folder.mid");
    for (const char* name : {"missing.wav", "garbage.mid", "notes.txt", "broken.mid", "fake.mid",
                             "pipe.wav", "folder.mid"}) {
        SdlMusicPlayer player;
        EXPECT_THROW(player.Open((dir.path() / name).string()), MusicError) << name;
        EXPECT_FALSE(player.Stopped()) << name;
        EXPECT_THROW(player.Play(), MusicError) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(Raw()));
}

// Everything written to stderr while the test body runs.
template <typename Body>
std::string CaptureStderr(Body body) {
    std::fflush(stderr);
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("ravelmoor-stderr-" + std::to_string(::getpid()));
    const int saved = ::dup(2);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    ::close(file);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

// A MIDI file whose header is sound and whose track is not: the synthesizer
// complains each time it is played, and the player lets one line through.
TEST_F(SdlMusicPlayerTest, TheSynthesizersComplaintsComeOutAsOneLinePerFile) {
    std::ofstream out(dir.path() / "broken-track.mid", std::ios::binary);
    out.write("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk\0\0\x03\xE8\0\xF7\xFF\xFF\xFF\xFF\x7F", 29);
    out << std::string(10, '\x99');
    out.close();
    const std::string said = CaptureStderr([&] {
        SdlMusicPlayer player;
        for (int open = 0; open < 2; ++open) {
            player.Open((dir.path() / "broken-track.mid").string());
            for (int play = 0; play < 4; ++play) {
                player.Play();
                const auto deadline = std::chrono::steady_clock::now() + 2s;
                while (!player.Stopped() && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(10ms);
                }
            }
        }
    });
    int lines = 0;
    for (std::size_t at = said.find("ravelmoor: music:"); at != std::string::npos;
         at = said.find("ravelmoor: music:", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 2) << said;  // one for each time the file was opened
    EXPECT_EQ(said.find("fluidsynth"), std::string::npos) << said;
}

TEST(MusicFileKind, IsJudgedFromTheNameAndAWellFormedHead) {
    const std::string midiHead("MThd\0\0\0\6\0\1\0\2\x01\xE0MTrk\0\0\0\4", 22);
    const std::string riffMidi("RIFF\0\0\0\0RMIDdata", 16);
    const std::string wave("RIFF\0\0\0\0WAVEfmt ", 16);
    struct Case {
        const char* name;
        std::string head;
        MusicFileKind kind;
    };
    const Case cases[] = {
        {"a.mid", midiHead, MusicFileKind::Midi},
        {"a.MIDI", midiHead, MusicFileKind::Midi},
        {"a.mid", riffMidi, MusicFileKind::Midi},
        {"a.wav", wave, MusicFileKind::Wav},
        {"a.WAV", wave, MusicFileKind::Wav},
        {"a.mid", midiHead.substr(0, 21), MusicFileKind::Unsupported},           // cut short
        {"a.mid", std::string(midiHead).replace(7, 1, "\7"), MusicFileKind::Unsupported},
        {"a.mid", std::string(midiHead).replace(9, 1, "\3"), MusicFileKind::Unsupported},  // format 3
        {"a.mid", std::string(midiHead).replace(11, 1, "\0"), MusicFileKind::Unsupported}, // no tracks
        {"a.mid", std::string(midiHead).replace(14, 4, "MTrx"), MusicFileKind::Unsupported},
        {"a.wav", midiHead, MusicFileKind::Unsupported},
        {"a.mp3", wave, MusicFileKind::Unsupported},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdentifyMusicFile(c.name, reinterpret_cast<const unsigned char*>(c.head.data()),
                                    c.head.size()),
                  c.kind)
            << c.name << " " << c.head.size();
    }
}

}  // namespace
}  // namespace ravelmoor::qt
