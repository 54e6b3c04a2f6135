#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ravelmoor::qt {

// The kind of music a file holds, judged from its name and its first bytes.
enum class MusicFileKind { Midi, Wav, Unsupported };
MusicFileKind IdentifyMusicFile(const std::string& path, const unsigned char* head,
                                std::size_t size);

// The synthesizer reads a MIDI file whole, and keeps a second copy of it:
// real pieces are a few hundred kilobytes, and a file far beyond this is no
// music at all but a way to take the machine's memory.
inline constexpr std::uint64_t kMaxMidiFileBytes = 64u << 20;

// A WAV file's sound is streamed from the file, however long it is, but
// the decoder reads each of the other chunks (format, names, loop points,
// tags with a cover picture) whole: together they may take at most this,
// in at most kMaxWavChunks chunks.
inline constexpr std::uint64_t kMaxWavSideChunkBytes = 16u << 20;
inline constexpr int kMaxWavChunks = 256;

// Reads up to `size` bytes at `offset` into `into`; gives how many it read.
using ReadAt =
    std::function<std::size_t(std::uint64_t offset, unsigned char* into, std::size_t size)>;

// Why a file of `kind`, `fileSize` bytes long, is not to be handed to its
// decoder; empty when it may be. Reads no more than the chunks' headers.
std::string MusicFileRefusal(MusicFileKind kind, std::uint64_t fileSize, const ReadAt& readAt);

}  // namespace ravelmoor::qt
