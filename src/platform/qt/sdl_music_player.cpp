#include "platform/qt/sdl_music_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ravelmoor {
namespace {

// Debian's General MIDI sound font (timgm6mb-soundfont); chosen explicitly
// so MIDI sounds the same whatever else is installed.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace

MusicFileKind IdentifyMusicFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    std::array<char, 12> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.read(head.data(), head.size())) return MusicFileKind::Unsupported;
    // The extension chooses the device, as on Windows; the first bytes make
    // sure the file really is what its name says, so a broken file fails
    // here, once, and is not retried every frame.
    if (ext == ".mid" || ext == ".midi") {
        const bool standardMidi = std::memcmp(head.data(), "MThd", 4) == 0;
        const bool riffMidi = std::memcmp(head.data(), "RIFF", 4) == 0 &&
                              std::memcmp(head.data() + 8, "RMID", 4) == 0;
        return standardMidi || riffMidi ? MusicFileKind::Midi : MusicFileKind::Unsupported;
    }
    if (ext == ".wav") {
        const bool wave = std::memcmp(head.data(), "RIFF", 4) == 0 &&
                          std::memcmp(head.data() + 8, "WAVE", 4) == 0;
        return wave ? MusicFileKind::Wav : MusicFileKind::Unsupported;
    }
    return MusicFileKind::Unsupported;
}

SdlMusicPlayer::~SdlMusicPlayer() {
    Close();
    if (audioOpen_) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlMusicPlayer::Close() noexcept {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
}

void SdlMusicPlayer::Open() {
    Close();
    const MusicFileKind kind = IdentifyMusicFile(FileName());
    if (kind == MusicFileKind::Unsupported) {
        throw MusicError("The specified file cannot be played: " + FileName());
    }
    if (!audioOpen_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw MusicError(SDL_GetError());
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            throw MusicError(Mix_GetError());
        }
        audioOpen_ = true;
        if (std::filesystem::exists(kSoundFont)) Mix_SetSoundFonts(kSoundFont);
    }
    music_ = Mix_LoadMUS(FileName().c_str());
    if (!music_) throw MusicError(Mix_GetError());
}

void SdlMusicPlayer::Play() {
    if (!music_) throw MusicError("No MCI device open");
    if (Mix_PausedMusic()) {
        Mix_ResumeMusic();
        return;
    }
    // Starting the music always begins at its start, which is the rewind a
    // medium that has played to its end needs. A refusal stays silent: the
    // next frame's check tries again.
    Mix_PlayMusic(music_, 1);
}

MusicMode SdlMusicPlayer::Mode() noexcept {
    if (!music_) return MusicMode::NotReady;
    if (Mix_PausedMusic()) return MusicMode::Paused;
    return Mix_PlayingMusic() ? MusicMode::Playing : MusicMode::Stopped;
}

}  // namespace ravelmoor
