#include "platform/qt/music_player.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/qt/audio_libraries.h"
#include "platform/qt/audio_thread.h"
#include "platform/qt/music_file.h"

namespace ravelmoor::qt {
namespace {

// Debian's General MIDI sound font (timgm6mb-soundfont); chosen explicitly
// so MIDI sounds the same whatever else is installed.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The synthesizer reports a file it cannot read on every attempt to play
// it, straight to stderr. Its messages go through this channel instead,
// which lets one line through for each file the player opens.
struct SynthesizerMessages {
    std::mutex mutex;
    bool said = true;  // nothing is said before a file is opened
};
SynthesizerMessages& Messages() {
    static SynthesizerMessages messages;
    return messages;
}

void SayOnce(int, const char* message, void*) {
    SynthesizerMessages& m = Messages();
    const std::lock_guard lock(m.mutex);
    if (m.said) return;
    m.said = true;
    std::fprintf(stderr, "ravelmoor: music: %s\n", message ? message : "error");
}

void SayNothing(int, const char*, void*) {}

void QuietenSynthesizer(const AudioLibraries& audio) {
    if (!audio.setSynthesizerLog) return;
    static const bool done = [&audio] {
        // Its warnings and errors are the ones worth a line; what it says
        // about its own start is of no use to the person looking at the show.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
            const bool trouble = level == FLUID_PANIC || level == FLUID_ERR || level == FLUID_WARN;
            audio.setSynthesizerLog(level, trouble ? SayOnce : SayNothing, nullptr);
        }
        return true;
    }();
    (void)done;
}

// Opens the file without waiting on it (a named pipe would block an
// ordinary open until a writer comes) and keeps it only when it is a
// regular file: nothing else is music.
int OpenRegularFile(const std::string& path, std::uint64_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw MusicError("Cannot open the music file " + path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw MusicError("Not a regular file: " + path);
    }
    size = static_cast<std::uint64_t>(info.st_size);
    // Reads of a regular file never wait; the flag only mattered for open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::size_t ReadAtMost(int fd, std::uint64_t offset, unsigned char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

}  // namespace

// What the player and the work it gives the audio thread share. Only the
// audio thread touches the device, except where the thread is idle.
struct SdlMusicPlayer::Device {
    const AudioLibraries* audio = nullptr;
    bool open = false;
};

// One open handed to the audio thread, and what came of it.
struct SdlMusicPlayer::Opening {
    std::mutex mutex;
    bool finished = false;
    bool abandoned = false;  // the player closed it, or went, before it finished
    Mix_Music* music = nullptr;
};

namespace {

void CloseDevice(SdlMusicPlayer::Device& device) noexcept {
    if (!device.open) return;
    device.audio->closeAudio();
    device.audio->quit();
    device.audio->quitSubSystem(SDL_INIT_AUDIO);
    device.open = false;
}

// On the audio thread: the libraries, the device, then the decoder on the
// file already opened and checked, so what was checked is what plays.
// Null when any of them fails; the file is closed either way.
Mix_Music* LoadOnAudioThread(SdlMusicPlayer::Device& device, int fd, MusicFileKind kind) noexcept {
    if (!device.audio) {
        std::string error;
        device.audio = AudioLibraries::Load(error);
        if (!device.audio) {
            ::close(fd);
            return nullptr;
        }
    }
    const AudioLibraries& audio = *device.audio;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* source = audio.readerFromFile(file, SDL_TRUE);
    if (!source) {
        std::fclose(file);
        return nullptr;
    }
    if (!device.open) {
        QuietenSynthesizer(audio);
        if (audio.initSubSystem(SDL_INIT_AUDIO) != 0 ||
            audio.openAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
            audio.closeReader(source);
            audio.quitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        device.open = true;
        if (std::filesystem::exists(kSoundFont)) audio.setSoundFonts(kSoundFont);
    }
    {
        const std::lock_guard lock(Messages().mutex);
        Messages().said = false;  // one line may be said about this file
    }
    return audio.loadMusic(source, kind == MusicFileKind::Midi ? MUS_MID : MUS_WAV,
                           /*freesrc=*/SDL_TRUE);
}

}  // namespace

SdlMusicPlayer::SdlMusicPlayer() : device_(std::make_shared<Device>()) {}

SdlMusicPlayer::~SdlMusicPlayer() {
    Close();
    // The device is closed where it was opened, unless nothing is under way
    // there: then at once, so a player made next finds it closed.
    if (audio_thread::Idle()) {
        CloseDevice(*device_);
    } else {
        audio_thread::Post([device = device_] { CloseDevice(*device); });
    }
}

void SdlMusicPlayer::Close() noexcept {
    if (opening_) {
        const std::lock_guard lock(opening_->mutex);
        if (!opening_->finished) {
            opening_->abandoned = true;  // the audio thread frees what it makes
        } else if (opening_->music) {
            device_->audio->freeMusic(opening_->music);
        }
        opening_.reset();
    }
    if (music_) {
        audio_->haltMusic();
        audio_->freeMusic(music_);
        music_ = nullptr;
    }
    playWhenOpen_ = false;
    failed_ = false;
}

void SdlMusicPlayer::Open(const std::string& fileName) {
    Close();
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(fileName, size);
    std::array<unsigned char, 22> head{};
    const std::size_t got = ReadAtMost(fd, 0, head.data(), head.size());
    const MusicFileKind kind = IdentifyMusicFile(fileName, head.data(), got);
    const std::string refusal = MusicFileRefusal(
        kind, size, [fd](std::uint64_t offset, unsigned char* into, std::size_t n) {
            return ReadAtMost(fd, offset, into, n);
        });
    if (!refusal.empty()) {
        ::close(fd);
        throw MusicError("The music file " + fileName + " cannot be played: " + refusal);
    }
    auto opening = std::make_shared<Opening>();
    opening_ = opening;
    audio_thread::Post([device = device_, opening, fd, kind] {
        bool abandoned = false;
        {
            const std::lock_guard lock(opening->mutex);
            abandoned = opening->abandoned;
        }
        Mix_Music* music = nullptr;
        if (abandoned) {
            ::close(fd);
        } else {
            music = LoadOnAudioThread(*device, fd, kind);
        }
        const std::lock_guard lock(opening->mutex);
        if (opening->abandoned) {
            if (music) device->audio->freeMusic(music);
        } else {
            opening->music = music;
        }
        opening->finished = true;
    });
}

void SdlMusicPlayer::Settle() noexcept {
    if (!opening_) return;
    {
        const std::lock_guard lock(opening_->mutex);
        if (!opening_->finished) return;
        music_ = opening_->music;
        opening_->music = nullptr;
    }
    opening_.reset();
    audio_ = device_->audio;
    failed_ = music_ == nullptr;
    if (music_ && playWhenOpen_) audio_->playMusic(music_, 1);
    playWhenOpen_ = false;
}

void SdlMusicPlayer::Play() {
    Settle();
    if (opening_) {
        playWhenOpen_ = true;
        return;
    }
    if (!music_) throw MusicError("No music open");
    if (audio_->pausedMusic()) {
        audio_->resumeMusic();
        return;
    }
    // Starting the music always begins at its start, which is the rewind a
    // medium that has played to its end needs.
    audio_->playMusic(music_, 1);
}

bool SdlMusicPlayer::Stopped() noexcept {
    Settle();
    return music_ != nullptr && !audio_->pausedMusic() && !audio_->playingMusic();
}

bool SdlMusicPlayer::OpenFailed() noexcept {
    Settle();
    return failed_;
}

}  // namespace ravelmoor::qt
