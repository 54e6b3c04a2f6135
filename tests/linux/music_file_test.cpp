// What a music file must be before its decoder sees it: the kind its name
// and first bytes say, and no more than the decoder may read whole.
#include "platform/qt/music_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ravelmoor::qt {
namespace {

TEST(MusicFileKind, IsJudgedFromTheNameAndAWellFormedHead) {
    const std::string midiHead("MThd\0\0\0\6\0\1\0\2\x01\xE0MTrk\0\0\0\4", 22);
    const std::string riffMidi("RIFF\0\0\0\0RMIDdata", 16);
    const std::string wave("RIFF\0\0\0\0WAVEfmt ", 16);
    struct Case {
        const char* name;
        std::string head;
        MusicFileKind kind;
    };
    const Case cases[] = {
        {"a.mid", midiHead, MusicFileKind::Midi},
        {"a.MIDI", midiHead, MusicFileKind::Midi},
        {"a.mid", riffMidi, MusicFileKind::Midi},
        {"a.wav", wave, MusicFileKind::Wav},
        {"a.WAV", wave, MusicFileKind::Wav},
        {"a.mid", midiHead.substr(0, 21), MusicFileKind::Unsupported},  // cut short
        {"a.mid", std::string(midiHead).replace(7, 1, "\7"), MusicFileKind::Unsupported},
        {"a.mid", std::string(midiHead).replace(9, 1, "\3"),
         MusicFileKind::Unsupported},  // format 3
        {"a.mid", std::string(midiHead).replace(11, 1, "\0"),
         MusicFileKind::Unsupported},  // no tracks
        {"a.mid", std::string(midiHead).replace(14, 4, "MTrx"), MusicFileKind::Unsupported},
        {"a.wav", midiHead, MusicFileKind::Unsupported},
        {"a.mp3", wave, MusicFileKind::Unsupported},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdentifyMusicFile(c.name, reinterpret_cast<const unsigned char*>(c.head.data()),
                                    c.head.size()),
                  c.kind)
            << c.name << " " << c.head.size();
    }
}

// A file of `size` bytes, zero but for the pieces written into it, as a
// sparse file on disk reads.
struct SparseFile {
    std::uint64_t size = 0;
    std::map<std::uint64_t, std::string> pieces;

    std::size_t Read(std::uint64_t offset, unsigned char* into, std::size_t n) const {
        if (offset >= size) return 0;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - offset));
        std::memset(into, 0, n);
        for (const auto& [at, bytes] : pieces) {
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (at + i >= offset && at + i < offset + n) into[at + i - offset] = bytes[i];
            }
        }
        return n;
    }
    std::string Refusal(MusicFileKind kind) const {
        return MusicFileRefusal(kind, size,
                                [this](std::uint64_t offset, unsigned char* into, std::size_t n) {
                                    return Read(offset, into, n);
                                });
    }
};

std::string Le32(std::uint32_t v) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Chunk(const char* type, std::uint32_t length) { return type + Le32(length); }

// A WAV file made of the chunks given, each followed by as many bytes as
// its header says (zero, unless it is the format), then `tail` bytes.
SparseFile Wav(const std::vector<std::pair<const char*, std::uint32_t>>& chunks,
               std::uint64_t tail = 0) {
    SparseFile file;
    std::uint64_t at = 12;
    file.pieces[0] = "RIFF" + Le32(0) + "WAVE";
    for (const auto& [type, length] : chunks) {
        file.pieces[at] = Chunk(type, length);
        at += 8 + std::uint64_t{length};
    }
    file.size = at + tail;
    return file;
}

TEST(MusicFileRefusal, AMidiFileIsReadWholeSoItsSizeHasALimit) {
    const std::pair<std::uint64_t, bool> cases[] = {
        {22, true},
        {kMaxMidiFileBytes, true},
        {kMaxMidiFileBytes + 1, false},
        {1900ull << 20, false},  // 1.9 GB with a sound header
    };
    for (const auto& [size, taken] : cases) {
        SparseFile midi;
        midi.size = size;
        midi.pieces[0] = std::string("MThd\0\0\0\6\0\0\0\1\x01\xE0MTrk", 18);
        const std::string refusal = midi.Refusal(MusicFileKind::Midi);
        EXPECT_EQ(refusal.empty(), taken) << size << ": " << refusal;
        if (!taken) {
            EXPECT_EQ(refusal, "it is larger than 64 MB, too large for MIDI");
        }
    }
}

// The sound itself may be as long as a WAV file can say; the chunks the
// decoder reads whole may not add up to more than the limit.
TEST(MusicFileRefusal, AWavFilesSoundIsStreamedAndItsOtherChunksAreBounded) {
    const std::uint32_t side = static_cast<std::uint32_t>(kMaxWavSideChunkBytes);
    std::vector<std::pair<const char*, std::uint32_t>> many;
    for (int i = 0; i < kMaxWavChunks + 1; ++i) many.emplace_back("junk", 2);
    std::vector<std::pair<const char*, std::uint32_t>> fewEnough(many.begin(), many.end() - 2);
    struct Case {
        const char* what;
        SparseFile file;
        std::string refusal;
    };
    const std::string tooMuch = "its chunks beside the sound hold more than 16 MB";
    const Case cases[] = {
        {"a plain tone", Wav({{"fmt ", 16}, {"data", 44100}}), ""},
        {"1.9 GB of sound", Wav({{"fmt ", 16}, {"data", 1900u << 20}}), ""},
        {"the longest sound a WAV file can say", Wav({{"fmt ", 16}, {"data", 0xFFFFFFFFu}}), ""},
        {"names and a cover picture up to the limit",
         Wav({{"fmt ", 16}, {"LIST", side - 16 - 4096}, {"id3 ", 4096}, {"data", 100}}), ""},
        {"a name list of 1.9 GB", Wav({{"fmt ", 16}, {"LIST", 1900u << 20}, {"data", 100}}),
         tooMuch},
        {"a format chunk of 1.9 GB", Wav({{"fmt ", 1900u << 20}, {"data", 100}}), tooMuch},
        {"names after the sound", Wav({{"fmt ", 16}, {"data", 100}, {"LIST", side}}), tooMuch},
        {"chunks that add up", Wav({{"fmt ", 16}, {"LIST", side / 2}, {"smpl", side / 2}}),
         tooMuch},
        {"the most chunks it may have", Wav(fewEnough), ""},
        {"more chunks than that", Wav(many), "it has more than 256 chunks"},
        // Where the decoder's walk ends: a chunk of length zero, or the end
        // of the file, where a header's missing bytes read as zero.
        {"a chunk of length zero ends it", Wav({{"fmt ", 16}, {"data", 0}, {"LIST", side * 2}}),
         ""},
        {"the end of the file ends it", Wav({{"fmt ", 16}, {"data", 100}}, 0), ""},
        {"so do bytes after the last chunk", Wav({{"fmt ", 16}, {"data", 100}}, 3), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.file.Refusal(MusicFileKind::Wav), c.refusal) << c.what;
    // A header cut short by the end of the file: the bytes that are there
    // count, as they do for the decoder (here 16 MB less a byte, which with
    // the format's 16 bytes is more than the limit).
    SparseFile cut = Wav({{"fmt ", 16}, {"data", 100}});
    cut.pieces[cut.size] = "LIST" + Le32(0x7FFFFFFF).substr(0, 3);
    cut.size += 7;
    EXPECT_EQ(cut.Refusal(MusicFileKind::Wav), tooMuch);
}

TEST(MusicFileRefusal, AFileOfNoKnownKindIsRefused) {
    SparseFile file;
    file.size = 100;
    EXPECT_EQ(file.Refusal(MusicFileKind::Unsupported), "it is no MIDI or WAV file");
}

}  // namespace
}  // namespace ravelmoor::qt
