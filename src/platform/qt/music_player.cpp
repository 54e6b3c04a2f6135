#include "platform/qt/music_player.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/qt/audio_libraries.h"

namespace ravelmoor::qt {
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

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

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
int OpenRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw MusicError("Cannot open the music file " + path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw MusicError("Not a regular file: " + path);
    }
    // Reads of a regular file never wait; the flag only mattered for open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

MusicFileKind IdentifyMusicFile(const std::string& path, const unsigned char* head,
                                std::size_t size) {
    const std::string ext = LowerExtension(path);
    // The extension chooses the decoder; the first bytes make sure the file
    // really is what its name says, so a broken file fails here, once, and
    // is not handed to the synthesizer again and again.
    if (ext == ".mid" || ext == ".midi") {
        if (size >= 12 && std::memcmp(head, "RIFF", 4) == 0 &&
            std::memcmp(head + 8, "RMID", 4) == 0) {
            return MusicFileKind::Midi;
        }
        // A standard MIDI file: a header chunk of at least six bytes with a
        // known format and at least one track, followed by a track chunk.
        if (size < 22 || std::memcmp(head, "MThd", 4) != 0) return MusicFileKind::Unsupported;
        const std::uint32_t headerLength = BigEndian32(head + 4);
        const int format = (head[8] << 8) | head[9];
        const int tracks = (head[10] << 8) | head[11];
        if (headerLength != 6 || format > 2 || tracks < 1) return MusicFileKind::Unsupported;
        return std::memcmp(head + 14, "MTrk", 4) == 0 ? MusicFileKind::Midi
                                                      : MusicFileKind::Unsupported;
    }
    if (ext == ".wav") {
        const bool wave = size >= 12 && std::memcmp(head, "RIFF", 4) == 0 &&
                          std::memcmp(head + 8, "WAVE", 4) == 0;
        return wave ? MusicFileKind::Wav : MusicFileKind::Unsupported;
    }
    return MusicFileKind::Unsupported;
}

SdlMusicPlayer::~SdlMusicPlayer() {
    Close();
    if (audioOpen_) {
        audio_->closeAudio();
        audio_->quit();
        audio_->quitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlMusicPlayer::Close() noexcept {
    if (music_) {
        audio_->haltMusic();
        audio_->freeMusic(music_);
        music_ = nullptr;
    }
}

void SdlMusicPlayer::Open(const std::string& fileName) {
    Close();
    const int fd = OpenRegularFile(fileName);
    std::array<unsigned char, 22> head{};
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    const MusicFileKind kind =
        IdentifyMusicFile(fileName, head.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
    if (kind == MusicFileKind::Unsupported) {
        ::close(fd);
        throw MusicError("The specified file cannot be played: " + fileName);
    }
    if (!audio_) {
        std::string error;
        audio_ = AudioLibraries::Load(error);
        if (!audio_) {
            ::close(fd);
            throw MusicError(error);
        }
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        throw MusicError("Cannot open the music file " + fileName);
    }
    SDL_RWops* source = audio_->readerFromFile(file, SDL_TRUE);
    if (!source) {
        std::fclose(file);
        throw MusicError(audio_->getError());
    }
    if (!audioOpen_) {
        QuietenSynthesizer(*audio_);
        if (audio_->initSubSystem(SDL_INIT_AUDIO) != 0 ||
            audio_->openAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
            const std::string error = audio_->getError();
            audio_->closeReader(source);
            audio_->quitSubSystem(SDL_INIT_AUDIO);
            throw MusicError(error);
        }
        audioOpen_ = true;
        if (std::filesystem::exists(kSoundFont)) audio_->setSoundFonts(kSoundFont);
    }
    {
        const std::lock_guard lock(Messages().mutex);
        Messages().said = false;  // one line may be said about this file
    }
    // The same open file is read, so what was checked is what plays.
    music_ = audio_->loadMusic(source, kind == MusicFileKind::Midi ? MUS_MID : MUS_WAV,
                               /*freesrc=*/SDL_TRUE);
    if (!music_) throw MusicError(audio_->getError());
}

void SdlMusicPlayer::Play() {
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
    return music_ != nullptr && !audio_->pausedMusic() && !audio_->playingMusic();
}

}  // namespace ravelmoor::qt
