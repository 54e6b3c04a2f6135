#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ravelmoor::qt {

// What the mixer sent to the sound device while a MIDI piece played
// through the synthesizer, kept to be played again as a WAV file from
// memory. The show loops its music for as long as it runs: synthesized,
// every pass costs the synthesizer again (a few percent of a core for a
// piece of forty voices); played back, every pass after the first costs
// what a WAV file does, and sounds as the first did, sample for sample.
// Only 16-bit sound is kept, in the device's rate and channels.
class SoundRecording {
public:
    // About three minutes of CD-quality stereo; a longer piece goes on
    // being synthesized.
    static constexpr std::size_t kMaxBytes = 32u << 20;

    SoundRecording(int rate, int channels, std::size_t maxBytes = kMaxBytes);

    // One buffer of the device's sound; past the limit the recording is
    // dropped for good. Never called with a recording being read.
    void Append(const unsigned char* sound, std::size_t bytes) noexcept;
    bool Overflowed() const noexcept { return overflowed_; }

    // The whole recording as a WAV file (PCM, 16-bit): the silence the
    // mixer wrote after the piece ended left out, so a loop is as long as
    // the piece. Empty when nothing but silence, or too much, was kept.
    std::vector<unsigned char> TakeWav();

private:
    int rate_;
    int channels_;
    std::size_t maxBytes_;
    bool overflowed_ = false;
    std::vector<unsigned char> wav_;  // a header's room, then the sound
};

}  // namespace ravelmoor::qt
