#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <string>

namespace ravelmoor::qt {

// SDL2_mixer, SDL2 and FluidSynth, loaded the first time a music file is
// opened. A show without music (the usual one) never maps them: with the
// MIDI synthesizer and its sound servers they are some forty libraries,
// whose loading every start would pay before its first frame. Only the
// calls the music player makes are here, with the libraries' own types.
struct AudioLibraries {
    decltype(&::SDL_InitSubSystem) initSubSystem;
    decltype(&::SDL_QuitSubSystem) quitSubSystem;
    decltype(&::SDL_GetError) getError;
    decltype(&::SDL_RWFromFP) readerFromFile;
    decltype(&::SDL_RWFromConstMem) readerFromMemory;
    decltype(&::SDL_RWclose) closeReader;
    decltype(&::Mix_OpenAudio) openAudio;
    decltype(&::Mix_QuerySpec) querySpec;
    decltype(&::Mix_SetPostMix) setPostMix;
    decltype(&::Mix_CloseAudio) closeAudio;
    decltype(&::Mix_Quit) quit;
    decltype(&::Mix_SetSoundFonts) setSoundFonts;
    decltype(&::Mix_LoadMUSType_RW) loadMusic;
    decltype(&::Mix_FreeMusic) freeMusic;
    decltype(&::Mix_PlayMusic) playMusic;
    decltype(&::Mix_HaltMusic) haltMusic;
    decltype(&::Mix_PausedMusic) pausedMusic;
    decltype(&::Mix_ResumeMusic) resumeMusic;
    decltype(&::Mix_PlayingMusic) playingMusic;
    // Null when FluidSynth is not there: MIDI then fails as any bad file.
    decltype(&::fluid_set_log_function) setSynthesizerLog;
    // The OpenMP runtime the synthesizer loads sound fonts with; null when
    // it was built without one.
    void (*setParallelThreads)(int);

    // The libraries, loaded once and kept for the life of the program;
    // null, with `error` set, when SDL2_mixer cannot be loaded.
    static const AudioLibraries* Load(std::string& error);
};

}  // namespace ravelmoor::qt
