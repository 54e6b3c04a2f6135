// The recording of a MIDI piece's first pass, as the WAV file its later
// passes play.
#include "platform/qt/sound_recording.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ravelmoor::qt {
namespace {

std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{b[at + i]} << (8 * i);
    return v;
}

std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
    std::vector<unsigned char> out;
    for (int v : values) out.push_back(static_cast<unsigned char>(v));
    return out;
}

// What is kept, and the header that says what it is, for the formats a
// device may be opened in: the sound as it came, in the buffers it came
// in, less the mixer's silence after it (whole frames of exact zeros) and a
// part frame at the very end; a zero sample inside a frame is sound.
TEST(SoundRecording, KeepsTheSoundAndLeavesOutTheSilenceAfterIt) {
    struct Case {
        int rate;
        int channels;
        std::vector<std::vector<unsigned char>> buffers;
        std::vector<unsigned char> kept;
    };
    const std::vector<Case> cases = {
        {44100,
         2,
         {Bytes({1, 2, 3, 4}), Bytes({5, 6, 7, 8, 0, 0, 0, 0})},
         Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {48000, 2, {Bytes({9, 0, 0, 0, 0, 0, 0, 0}), Bytes({0, 0, 0, 0})}, Bytes({9, 0, 0, 0})},
        {22050, 1, {Bytes({0, 0, 1, 0, 0, 0}), Bytes({0})}, Bytes({0, 0, 1, 0})},
        {44100, 2, {Bytes({0, 0, 0, 1, 0, 0, 0, 0, 7, 7})}, Bytes({0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        SoundRecording recording(c.rate, c.channels);
        for (const auto& b : c.buffers) recording.Append(b.data(), b.size());
        EXPECT_FALSE(recording.Overflowed());
        const std::vector<unsigned char> wav = recording.TakeWav();
        const std::string label = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels);
        ASSERT_EQ(wav.size(), 44 + c.kept.size()) << label;
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF") << label;
        EXPECT_EQ(Le(wav, 4, 4), 36 + c.kept.size()) << label;
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ") << label;
        EXPECT_EQ(Le(wav, 16, 4), 16u) << label;
        EXPECT_EQ(Le(wav, 20, 2), 1u) << label;  // PCM
        EXPECT_EQ(Le(wav, 22, 2), static_cast<std::uint32_t>(c.channels)) << label;
        EXPECT_EQ(Le(wav, 24, 4), static_cast<std::uint32_t>(c.rate)) << label;
        EXPECT_EQ(Le(wav, 28, 4), static_cast<std::uint32_t>(c.rate * c.channels * 2)) << label;
        EXPECT_EQ(Le(wav, 32, 2), static_cast<std::uint32_t>(c.channels * 2)) << label;
        EXPECT_EQ(Le(wav, 34, 2), 16u) << label;
        EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data") << label;
        EXPECT_EQ(Le(wav, 40, 4), c.kept.size()) << label;
        EXPECT_EQ(std::vector<unsigned char>(wav.begin() + 44, wav.end()), c.kept) << label;
    }
}

// Nothing is made of a recording that holds no sound, or more than its
// limit: past the limit it is dropped for good, whatever comes after.
TEST(SoundRecording, SilenceOrTooMuchMakesNoFile) {
    SoundRecording silent(44100, 2);
    const std::vector<unsigned char> zeros(4096, 0);
    silent.Append(zeros.data(), zeros.size());
    EXPECT_FALSE(silent.Overflowed());
    EXPECT_TRUE(silent.TakeWav().empty());

    const std::vector<unsigned char> sound(1000, 0x55);
    SoundRecording full(44100, 2, 2000);
    full.Append(sound.data(), sound.size());
    full.Append(sound.data(), sound.size());  // exactly the limit
    EXPECT_FALSE(full.Overflowed());
    SoundRecording over = full;
    EXPECT_EQ(full.TakeWav().size(), 44u + 2000);
    over.Append(sound.data(), 4);
    EXPECT_TRUE(over.Overflowed());
    over.Append(sound.data(), 0);
    EXPECT_TRUE(over.Overflowed());
    EXPECT_TRUE(over.TakeWav().empty());
}

}  // namespace
}  // namespace ravelmoor::qt
