// The SDL2_mixer player against SDL's disk audio driver, which writes what
// would have gone to the sound card into a file we can listen to.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "../unit/temp_folder.h"
#include "platform/qt/audio_thread.h"
#include "platform/qt/music_player.h"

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
    const std::vector<unsigned char> track = {0x00, 0xC0, 0x00,        // program: acoustic grand
                                              0x00, 0x90, 0x3C, 0x64,  // note on, middle C
                                              0x83, 0x60, 0x80, 0x3C,
                                              0x40,                     // 480 ticks later: note off
                                              0x00, 0xFF, 0x2F, 0x00};  // end of track
    std::ofstream out(path, std::ios::binary);
    out.write("MThd\0\0\0\6\0\0\0\1\x01\xE0", 14);
    out << "MTrk";
    for (int shift = 24; shift >= 0; shift -= 8) out.put(static_cast<char>(track.size() >> shift));
    out.write(reinterpret_cast<const char*>(track.data()),
              static_cast<std::streamsize>(track.size()));
}

// Peak absolute sample of the disk driver's output (16-bit).
int Loudness(const std::filesystem::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    int peak = 0;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), 2))
        peak = std::max(peak, std::abs(int{sample}));
    return peak;
}

// Asks `player` whether it stopped, as the show does once a frame, until
// `done` holds; false when it did not within the deadline.
template <typename Done>
bool PollUntil(SdlMusicPlayer& player, Done done, std::chrono::seconds deadline = 20s) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        player.Stopped();
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class SdlMusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir.path() / "out.raw").c_str(), 1);
    }
    // The next test changes the environment the audio thread reads: it must
    // have finished with this one's device first.
    void TearDown() override {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!audio_thread::Idle() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(audio_thread::Idle());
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
    EXPECT_FALSE(player.Stopped());                                    // opening, then playing
    EXPECT_TRUE(PollUntil(player, [&] { return player.Stopped(); }));  // at its end
    EXPECT_FALSE(player.OpenFailed());
    player.Play();  // rewinds and plays again
    EXPECT_FALSE(player.Stopped());
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(Loudness(Raw()), 5000);
}

// The disk driver's output, 16-bit stereo frames.
std::vector<std::uint32_t> Frames(const std::filesystem::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    std::vector<std::uint32_t> frames;
    std::uint32_t frame = 0;
    while (in.read(reinterpret_cast<char*>(&frame), 4)) frames.push_back(frame);
    return frames;
}

// The runs of sound in `frames` between stretches of at least `gap` frames
// of exact silence (which only the mixer writes), without the silence.
std::vector<std::vector<std::uint32_t>> Passes(const std::vector<std::uint32_t>& frames,
                                               std::size_t gap) {
    std::vector<std::vector<std::uint32_t>> passes;
    std::vector<std::uint32_t> pass;
    std::size_t zeros = 0;
    const auto end = [&] {
        pass.resize(pass.size() - zeros);
        if (!pass.empty()) passes.push_back(pass);
        pass.clear();
    };
    for (std::uint32_t f : frames) {
        zeros = f == 0 ? zeros + 1 : 0;
        if (f != 0 || !pass.empty()) pass.push_back(f);
        if (zeros == gap && !pass.empty()) end();
        if (pass.empty()) zeros = 0;
    }
    end();
    return passes;
}

// A MIDI piece is synthesized once: its first pass, through the sound
// font, is recorded as it plays, and the next pass plays that recording,
// sample for sample what was heard (a second synthesis would differ: the
// synthesizer's dither and reverb go on from where the first left them).
// The sound font is loaded from the audio thread alone, without a team of
// threads that spin on every core; and the device takes long buffers.
TEST_F(SdlMusicPlayerTest, MidiIsSynthesizedOnceAndThenPlaysItsRecording) {
    WriteMidi(dir.path() / "note.mid");
    SdlMusicPlayer player;
    player.Open((dir.path() / "note.mid").string());
    player.Play();
    EXPECT_TRUE(PollUntil(player, [&] { return Loudness(Raw()) > 500; }));
    // A size read while a buffer is being written may end inside it (the
    // file grows a page at a time): only a size that held over one poll,
    // a finished write, counts.
    std::set<std::uintmax_t> sizes;
    std::uintmax_t last = 0;
    ASSERT_TRUE(PollUntil(player, [&] {
        const std::uintmax_t size = std::filesystem::file_size(Raw());
        if (size == last) sizes.insert(size);
        last = size;
        return player.Stopped();
    }));
    ASSERT_FALSE(sizes.empty());
    // At least one whole buffer of silence between the passes, to tell
    // them apart.
    std::this_thread::sleep_for(400ms);
    player.Play();
    EXPECT_FALSE(player.Stopped());
    ASSERT_TRUE(PollUntil(player, [&] { return player.Stopped(); }));
    player.Close();
    const auto passes = Passes(Frames(Raw()), 4096);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_GT(passes[0].size(), 44100u / 4);  // the note sounds for half a second
    EXPECT_TRUE(passes[1] == passes[0]) << passes[0].size() << " frames, then " << passes[1].size();

    for (std::uintmax_t size : sizes)
        EXPECT_EQ(size % (8192 * 4), 0u) << size;  // 8192-frame buffers
    std::promise<int> threads;
    audio_thread::Post([&threads] {
        void* openMp = dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD);
        auto maxThreads =
            openMp ? reinterpret_cast<int (*)()>(dlsym(openMp, "omp_get_max_threads")) : nullptr;
        threads.set_value(maxThreads ? maxThreads() : 0);
    });
    const int team = threads.get_future().get();
    if (team == 0) GTEST_SKIP() << "the synthesizer was built without OpenMP";
    EXPECT_EQ(team, 1);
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

// The whole file, however long, is never read: a MIDI file beyond the
// synthesizer's limit is refused unread, and a WAV file's sound is read as
// it plays. Both are 1.9 GB files with holes, which take no room on disk.
TEST_F(SdlMusicPlayerTest, HugeFilesAreRefusedOrStreamedNeverReadWhole) {
    const auto peakKb = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        }
        return 0L;
    };
    const std::uint64_t huge = 1900ull << 20;
    WriteMidi(dir.path() / "huge.mid");
    std::filesystem::resize_file(dir.path() / "huge.mid", huge);
    WriteWav(dir.path() / "huge.wav", 1.0);
    {
        // The data chunk says it runs to the end of the file.
        std::fstream wav(dir.path() / "huge.wav", std::ios::in | std::ios::out | std::ios::binary);
        wav.seekp(40);
        const auto data = static_cast<std::uint32_t>(huge - 44);
        for (int i = 0; i < 4; ++i) wav.put(static_cast<char>((data >> (8 * i)) & 0xFF));
    }
    std::filesystem::resize_file(dir.path() / "huge.wav", huge);
    const long before = peakKb();
    {
        SdlMusicPlayer player;
        EXPECT_THROW(player.Open((dir.path() / "huge.mid").string()), MusicError);
        player.Open((dir.path() / "huge.wav").string());
        player.Play();
        EXPECT_TRUE(PollUntil(player, [&] { return Loudness(Raw()) > 5000; }));
        EXPECT_FALSE(player.Stopped());  // the rest of the 1.9 GB is still to come
    }
    const long grown = peakKb() - before;
    std::printf("peak resident memory grew by %ld kB\n", grown);
    EXPECT_LT(grown, 64 * 1024);
}

// A sound device that keeps the player waiting (here SDL's disk driver
// writing into a pipe nobody reads yet) keeps only the audio thread
// waiting: Open and Play return at once, and the music starts once the
// device is there.
TEST_F(SdlMusicPlayerTest, ASoundDeviceThatKeepsItWaitingNeverHoldsUpTheCaller) {
    const auto pipe = dir.path() / "device.pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
    WriteWav(dir.path() / "tone.wav", 0.5);
    auto player = std::make_unique<SdlMusicPlayer>();
    auto opened = std::async(std::launch::async, [&] {
        player->Open((dir.path() / "tone.wav").string());
        player->Play();
    });
    const bool returned = opened.wait_for(20s) == std::future_status::ready;
    EXPECT_TRUE(returned) << "Open or Play waited for the sound device";
    if (returned) {
        opened.get();
        EXPECT_FALSE(player->Stopped());
        EXPECT_FALSE(player->OpenFailed());
        EXPECT_FALSE(audio_thread::Idle());  // still opening the device
    }
    // Someone listens now: the device opens, and what it writes is drained
    // until it closes, so that closing it never waits for a full pipe.
    std::atomic<int> loudest{0};
    std::thread drain([&] {
        const int listener = ::open(pipe.c_str(), O_RDONLY);
        std::int16_t samples[1024];
        for (ssize_t n; listener >= 0 && (n = ::read(listener, samples, sizeof samples)) > 0;) {
            for (ssize_t i = 0; i < n / 2; ++i) {
                loudest = std::max(loudest.load(), std::abs(int{samples[i]}));
            }
        }
        if (listener >= 0) ::close(listener);
    });
    if (!returned) opened.get();
    const bool heard = PollUntil(*player, [&] { return loudest > 5000; });
    EXPECT_TRUE(heard) << "the music did not start once the device was there";
    player.reset();
    if (!heard) {
        // The device was never opened: the listener still waits for it.
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    drain.join();
}

// Everything written to stderr while the test body runs.
template <typename Body>
std::string CaptureStderr(Body body) {
    std::fflush(stderr);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("ravelmoor-stderr-" + std::to_string(::getpid()));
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

}  // namespace
}  // namespace ravelmoor::qt
