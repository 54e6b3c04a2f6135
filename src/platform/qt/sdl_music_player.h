#pragma once

#include <string>

#include "saver/music_player.h"

typedef struct _Mix_Music Mix_Music;

namespace ravelmoor {

// Background music through SDL2_mixer's audio subsystem: WAV directly,
// MIDI through FluidSynth with Debian's General MIDI sound font.
class SdlMusicPlayer : public MusicPlayer {
public:
    SdlMusicPlayer() = default;
    ~SdlMusicPlayer() override;
    SdlMusicPlayer(const SdlMusicPlayer&) = delete;
    SdlMusicPlayer& operator=(const SdlMusicPlayer&) = delete;

    void Open() override;
    void Play() override;
    MusicMode Mode() noexcept override;

private:
    void Close() noexcept;

    Mix_Music* music_ = nullptr;
    bool audioOpen_ = false;
};

// The kind of music a file holds, judged from its name and its first bytes.
enum class MusicFileKind { Midi, Wav, Unsupported };
MusicFileKind IdentifyMusicFile(const std::string& path);

}  // namespace ravelmoor
