#include "platform/qt/music_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace ravelmoor::qt {
namespace {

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

std::uint32_t LittleEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Walks the chunks as the decoder does, from the one after "WAVE": each
// header read in one go, bytes missing at the end of the file left zero
// (as its reads leave them), a chunk of length zero ending the walk, and
// no padding byte after a chunk of odd length.
std::string WavRefusal(const ReadAt& readAt) {
    std::uint64_t offset = 12;
    std::uint64_t sideBytes = 0;
    for (int chunk = 0; chunk < kMaxWavChunks; ++chunk) {
        unsigned char header[8] = {};
        readAt(offset, header, sizeof header);
        const std::uint32_t length = LittleEndian32(header + 4);
        if (length == 0) return {};
        if (std::memcmp(header, "data", 4) != 0) {
            sideBytes += length;
            if (sideBytes > kMaxWavSideChunkBytes) {
                return "its chunks beside the sound hold more than " +
                       Megabytes(kMaxWavSideChunkBytes);
            }
        }
        offset += sizeof header + std::uint64_t{length};
    }
    return "it has more than " + std::to_string(kMaxWavChunks) + " chunks";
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

std::string MusicFileRefusal(MusicFileKind kind, std::uint64_t fileSize, const ReadAt& readAt) {
    switch (kind) {
        case MusicFileKind::Midi:
            if (fileSize > kMaxMidiFileBytes) {
                return "it is larger than " + Megabytes(kMaxMidiFileBytes) + ", too large for MIDI";
            }
            return {};
        case MusicFileKind::Wav:
            return WavRefusal(readAt);
        case MusicFileKind::Unsupported:
            return "it is no MIDI or WAV file";
    }
    return {};
}

}  // namespace ravelmoor::qt
