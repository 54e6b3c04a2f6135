#pragma once

#include <memory>
#include <string>
#include <vector>

#include "saver/music_player.h"

typedef struct _Mix_Music Mix_Music;

namespace ravelmoor::qt {

struct AudioLibraries;

// Background music through SDL2_mixer's audio subsystem: WAV streamed from
// the file, MIDI through FluidSynth with Debian's General MIDI sound font.
// A MIDI piece's first pass is recorded as it plays, and the passes after
// it play that recording (sound_recording.h): the synthesizer works once.
//
// Open checks the file at once (a regular file, of the kind its name says,
// that the decoder can take without reading gigabytes) and throws when it
// is none. The rest (the libraries, the sound device, the decoder) is done
// on the audio thread: the show's thread never waits for a sound server or
// a synthesizer. Until that is done the music is neither stopped nor
// failed; a Play asked for meanwhile starts it once it is; and when it
// cannot be done, OpenFailed says so and nothing is open. The device is
// opened with the first file and kept until the player goes.
class SdlMusicPlayer : public MusicPlayer {
public:
    SdlMusicPlayer();
    ~SdlMusicPlayer() override;
    SdlMusicPlayer(const SdlMusicPlayer&) = delete;
    SdlMusicPlayer& operator=(const SdlMusicPlayer&) = delete;

    void Open(const std::string& fileName) override;
    void Play() override;
    bool Stopped() noexcept override;
    bool OpenFailed() noexcept override;
    void Close() noexcept override;

    struct Device;
    struct Opening;
    struct Recorder;

private:
    void Settle() noexcept;
    void Start() noexcept;
    void StopRecording() noexcept;

    std::shared_ptr<Device> device_;
    std::shared_ptr<Opening> opening_;  // the open under way on the audio thread
    const AudioLibraries* audio_ = nullptr;
    Mix_Music* music_ = nullptr;
    std::unique_ptr<Recorder> recorder_;   // while a MIDI piece's first pass plays
    std::vector<unsigned char> recorded_;  // the WAV music_ plays once it is recorded
    bool recordable_ = false;              // a MIDI piece not yet recorded
    bool playWhenOpen_ = false;
    bool failed_ = false;
};

}  // namespace ravelmoor::qt
