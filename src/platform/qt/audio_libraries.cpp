#include "platform/qt/audio_libraries.h"

#include <dlfcn.h>

#include <mutex>

namespace ravelmoor::qt {
namespace {

// Debian's sonames for SDL 2, SDL2_mixer 2 and FluidSynth 2.
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";
constexpr const char* kSdl = "libSDL2-2.0.so.0";
constexpr const char* kSynthesizer = "libfluidsynth.so.3";
constexpr const char* kOpenMp = "libgomp.so.1";

template <class Function>
bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

struct Loaded {
    AudioLibraries calls{};
    bool ok = false;
    std::string error;
};

Loaded LoadAll() {
    Loaded loaded;
    // The mixer brings SDL in with it; each stays loaded for good.
    void* mixer = dlopen(kMixer, RTLD_NOW | RTLD_LOCAL);
    void* sdl = mixer ? dlopen(kSdl, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!mixer || !sdl) {
        const char* why = dlerror();
        loaded.error = std::string("cannot load the audio libraries: ") + (why ? why : kMixer);
        return loaded;
    }
    AudioLibraries& c = loaded.calls;
    const bool all =
        Find(sdl, "SDL_InitSubSystem", c.initSubSystem) &&
        Find(sdl, "SDL_QuitSubSystem", c.quitSubSystem) && Find(sdl, "SDL_GetError", c.getError) &&
        Find(sdl, "SDL_RWFromFP", c.readerFromFile) &&
        Find(sdl, "SDL_RWFromConstMem", c.readerFromMemory) &&
        Find(sdl, "SDL_RWclose", c.closeReader) && Find(mixer, "Mix_OpenAudio", c.openAudio) &&
        Find(mixer, "Mix_QuerySpec", c.querySpec) && Find(mixer, "Mix_SetPostMix", c.setPostMix) &&
        Find(mixer, "Mix_CloseAudio", c.closeAudio) && Find(mixer, "Mix_Quit", c.quit) &&
        Find(mixer, "Mix_SetSoundFonts", c.setSoundFonts) &&
        Find(mixer, "Mix_LoadMUSType_RW", c.loadMusic) &&
        Find(mixer, "Mix_FreeMusic", c.freeMusic) && Find(mixer, "Mix_PlayMusic", c.playMusic) &&
        Find(mixer, "Mix_HaltMusic", c.haltMusic) &&
        Find(mixer, "Mix_PausedMusic", c.pausedMusic) &&
        Find(mixer, "Mix_ResumeMusic", c.resumeMusic) &&
        Find(mixer, "Mix_PlayingMusic", c.playingMusic);
    if (!all) {
        loaded.error = "the audio libraries lack a function the player needs";
        return loaded;
    }
    // The same library the mixer plays MIDI through, whether it linked it
    // or loads it itself: one library, one place its messages go.
    if (void* synthesizer = dlopen(kSynthesizer, RTLD_NOW | RTLD_LOCAL)) {
        Find(synthesizer, "fluid_set_log_function", c.setSynthesizerLog);
    }
    // Loaded already, if at all, as the synthesizer's own.
    if (void* openMp = dlopen(kOpenMp, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        Find(openMp, "omp_set_num_threads", c.setParallelThreads);
    }
    loaded.ok = true;
    return loaded;
}

}  // namespace

const AudioLibraries* AudioLibraries::Load(std::string& error) {
    static const Loaded loaded = LoadAll();  // thread-safe, once
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.calls;
}

}  // namespace ravelmoor::qt
