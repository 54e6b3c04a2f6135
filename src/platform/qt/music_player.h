#pragma once

#include <string>

#include "saver/music_player.h"

typedef struct _Mix_Music Mix_Music;

namespace ravelmoor::qt {

struct AudioLibraries;

// Background music through SDL2_mixer's audio subsystem: WAV directly,
// MIDI through FluidSynth with Debian's General MIDI sound font. The
// libraries are loaded and the audio device opened with the first file,
// and kept until the player goes.
class SdlMusicPlayer : public MusicPlayer {
public:
    SdlMusicPlayer() = default;
    ~SdlMusicPlayer() override;
    SdlMusicPlayer(const SdlMusicPlayer&) = delete;
    SdlMusicPlayer& operator=(const SdlMusicPlayer&) = delete;

    void Open(const std::string& fileName) override;
    void Play() override;
    bool Stopped() noexcept override;
    void Close() noexcept override;

private:
    const AudioLibraries* audio_ = nullptr;
    Mix_Music* music_ = nullptr;
    bool audioOpen_ = false;
};

// The kind of music a file holds, judged from its name and its first bytes.
enum class MusicFileKind { Midi, Wav, Unsupported };
MusicFileKind IdentifyMusicFile(const std::string& path, const unsigned char* head,
                                std::size_t size);

}  // namespace ravelmoor::qt
