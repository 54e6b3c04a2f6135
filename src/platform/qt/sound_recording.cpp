#include "platform/qt/sound_recording.h"

#include <algorithm>
#include <new>

namespace ravelmoor::qt {
namespace {

constexpr std::size_t kHeaderBytes = 44;

void PutLe(std::vector<unsigned char>& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

SoundRecording::SoundRecording(int rate, int channels, std::size_t maxBytes)
    : rate_(rate), channels_(channels), maxBytes_(maxBytes), wav_(kHeaderBytes) {}

void SoundRecording::Append(const unsigned char* sound, std::size_t bytes) noexcept {
    if (overflowed_) return;
    if (wav_.size() - kHeaderBytes + bytes > maxBytes_) {
        overflowed_ = true;
        wav_ = {};
        return;
    }
    try {
        wav_.insert(wav_.end(), sound, sound + bytes);
    } catch (const std::bad_alloc&) {
        overflowed_ = true;
        wav_ = {};
    }
}

std::vector<unsigned char> SoundRecording::TakeWav() {
    if (overflowed_) return {};
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(channels_);
    std::size_t soundBytes = (wav_.size() - kHeaderBytes) / frameBytes * frameBytes;
    // The mixer fills the rest of the buffer the piece ends in, and any
    // after, with exact zeros; the synthesizer dithers its own quiet, so
    // at most a few of its frames go with them.
    while (soundBytes > 0 &&
           std::all_of(
               wav_.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + soundBytes - frameBytes),
               wav_.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + soundBytes),
               [](unsigned char b) { return b == 0; })) {
        soundBytes -= frameBytes;
    }
    if (soundBytes == 0) return {};
    wav_.resize(kHeaderBytes + soundBytes);
    const auto rate = static_cast<std::uint32_t>(rate_);
    const auto channels = static_cast<std::uint32_t>(channels_);
    std::copy_n("RIFF", 4, wav_.begin());
    PutLe(wav_, 4, static_cast<std::uint32_t>(36 + soundBytes), 4);
    std::copy_n("WAVEfmt ", 8, wav_.begin() + 8);
    PutLe(wav_, 16, 16, 4);
    PutLe(wav_, 20, 1, 2);  // PCM
    PutLe(wav_, 22, channels, 2);
    PutLe(wav_, 24, rate, 4);
    PutLe(wav_, 28, rate * channels * 2, 4);
    PutLe(wav_, 32, channels * 2, 2);
    PutLe(wav_, 34, 16, 2);
    std::copy_n("data", 4, wav_.begin() + 36);
    PutLe(wav_, 40, static_cast<std::uint32_t>(soundBytes), 4);
    return std::move(wav_);
}

}  // namespace ravelmoor::qt
