#include "platform/qt/music_player.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/qt/audio_libraries.h"
#include "platform/qt/audio_thread.h"
#include "platform/qt/music_file.h"
#include "platform/qt/sound_recording.h"

namespace ravelmoor::qt {
namespace {

// Debian's General MIDI sound font (timgm6mb-soundfont); chosen explicitly
// so MIDI sounds the same whatever else is installed.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The sound device's format. Music behind a show needs no short latency,
// so the buffer is long: 8192 frames, 186 ms at 44.1 kHz, wake the mixer
// and the sound server's client about five times a second instead of
// twenty-one (2048), which halves what a WAV costs on a PulseAudio or
// PipeWire server. Halting the music still stops it at once.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 8192;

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

// The first pass of a MIDI piece, recorded as it goes to the device
// (sound_recording.h). The mixer calls Record after each buffer, on its own
// thread, until the player takes the recorder out again.
struct SdlMusicPlayer::Recorder {
    Recorder(const AudioLibraries& audio, int rate, int channels)
        : audio(audio), recording(rate, channels) {}
    const AudioLibraries& audio;
    SoundRecording recording;
    bool wasPlaying = false;
    bool finished = false;  // the piece played to its end
};

namespace {

void SDLCALL Record(void* recorder, Uint8* sound, int bytes) {
    auto& r = *static_cast<SdlMusicPlayer::Recorder*>(recorder);
    if (r.finished) return;
    // Asked after the buffer is mixed: the buffer the piece ends in is the
    // first after which it no longer plays.
    const bool playing = r.audio.playingMusic() != 0;
    if (playing || r.wasPlaying) r.recording.Append(sound, static_cast<std::size_t>(bytes));
    r.finished = r.wasPlaying && !playing;
    r.wasPlaying = playing;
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
        // The synthesizer loads its sound font with a thread on every core,
        // whose idle spinning after it cost 0.3 s of CPU for Debian's font;
        // loads started from this thread use this one alone.
        if (device.audio->setParallelThreads) device.audio->setParallelThreads(1);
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
            audio.openAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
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
    StopRecording();
    if (music_) {
        audio_->haltMusic();
        audio_->freeMusic(music_);
        music_ = nullptr;
    }
    recorded_ = {};  // only once nothing plays from it
    recordable_ = false;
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
    recordable_ = kind == MusicFileKind::Midi;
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
    if (music_ && playWhenOpen_) Start();
    playWhenOpen_ = false;
}

void SdlMusicPlayer::StopRecording() noexcept {
    if (!recorder_) return;
    // Taken out under the mixer's lock: once this returns the recorder is
    // the player's alone.
    audio_->setPostMix(nullptr, nullptr);
    recorder_.reset();
}

void SdlMusicPlayer::Start() noexcept {
    if (recorder_) {
        audio_->setPostMix(nullptr, nullptr);
        const std::unique_ptr<Recorder> recorder = std::move(recorder_);
        const bool whole = recorder->finished && !recorder->recording.Overflowed();
        std::vector<unsigned char> wav;
        if (whole) wav = recorder->recording.TakeWav();
        // A piece too long to keep, or that did not play to its end, goes
        // on being synthesized.
        recordable_ = recordable_ && whole;
        Mix_Music* replay = nullptr;
        if (!wav.empty()) {
            if (SDL_RWops* memory =
                    audio_->readerFromMemory(wav.data(), static_cast<int>(wav.size()))) {
                replay = audio_->loadMusic(memory, MUS_WAV, /*freesrc=*/SDL_TRUE);
            }
        }
        if (replay) {
            audio_->freeMusic(music_);
            music_ = replay;
            recorded_ = std::move(wav);
            recordable_ = false;
        }
    }
    if (recordable_) {
        int rate = 0;
        int channels = 0;
        Uint16 format = 0;
        if (audio_->querySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16LSB) {
            try {
                recorder_ = std::make_unique<Recorder>(*audio_, rate, channels);
                audio_->setPostMix(Record, recorder_.get());
            } catch (const std::bad_alloc&) {
                recordable_ = false;  // the piece is synthesized every time
            }
        } else {
            recordable_ = false;
        }
    }
    // Starting the music always begins at its start, which is the rewind a
    // medium that has played to its end needs.
    audio_->playMusic(music_, 1);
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
    Start();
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
