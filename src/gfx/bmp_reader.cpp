#include "gfx/bmp_reader.h"

#include <cstddef>
#include <string>

namespace ravelmoor {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
// Far above any picture of the show, and small enough that width * height
// * 4 cannot overflow.
constexpr std::int64_t kMaxSide = 16384;

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint32_t U32(std::size_t at) const {
        Need(at, 4);
        return static_cast<std::uint32_t>(bytes_[at]) | (static_cast<std::uint32_t>(bytes_[at + 1]) << 8) |
               (static_cast<std::uint32_t>(bytes_[at + 2]) << 16) |
               (static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::uint16_t U16(std::size_t at) const {
        Need(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    std::uint8_t U8(std::size_t at) const {
        Need(at, 1);
        return bytes_[at];
    }
    void Need(std::size_t at, std::size_t count) const {
        if (at > bytes_.size() || count > bytes_.size() - at) {
            throw BmpError("bitmap is truncated");
        }
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace

Picture ReadBmp(std::span<const std::uint8_t> file) {
    const Reader r(file);
    r.Need(0, kFileHeaderSize + kInfoHeaderSize);
    if (r.U8(0) != 'B' || r.U8(1) != 'M') throw BmpError("not a bitmap: no BM signature");
    const std::uint32_t pixelOffset = r.U32(10);
    const std::uint32_t headerSize = r.U32(14);
    if (headerSize < kInfoHeaderSize) throw BmpError("unsupported bitmap header size");
    const std::int64_t width = r.I32(18);
    const std::int64_t rawHeight = r.I32(22);
    const std::uint16_t planes = r.U16(26);
    const std::uint16_t bits = r.U16(28);
    const std::uint32_t compression = r.U32(30);
    const std::uint32_t coloursUsed = r.U32(46);

    if (planes != 1) throw BmpError("bitmap must have one plane");
    if (compression != 0) throw BmpError("compressed bitmaps are not supported");
    if (bits != 8 && bits != 24 && bits != 32) {
        throw BmpError("unsupported bits per pixel: " + std::to_string(bits));
    }
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        throw BmpError("bitmap size out of range");
    }

    Picture p;
    p.width = static_cast<int>(width);
    p.height = static_cast<int>(height);
    p.bitsPerPixel = bits;

    if (bits == 8) {
        const std::uint32_t colours = coloursUsed == 0 ? 256 : coloursUsed;
        if (colours > 256) throw BmpError("colour table larger than 256 entries");
        const std::size_t tableAt = kFileHeaderSize + headerSize;
        r.Need(tableAt, static_cast<std::size_t>(colours) * 4);
        for (std::uint32_t i = 0; i < colours; ++i) {
            const std::size_t at = tableAt + static_cast<std::size_t>(i) * 4;
            p.colourTable[i] = PaletteEntry{r.U8(at), r.U8(at + 1), r.U8(at + 2), r.U8(at + 3)};
        }
    }

    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    r.Need(pixelOffset, rowBytes * static_cast<std::size_t>(height));
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    p.pixels.resize(count);
    if (bits == 8) p.indices.resize(count);

    for (std::int64_t y = 0; y < height; ++y) {
        const std::int64_t storedRow = topDown ? y : height - 1 - y;
        const std::size_t rowAt = pixelOffset + static_cast<std::size_t>(storedRow) * rowBytes;
        for (std::int64_t x = 0; x < width; ++x) {
            const std::size_t out = static_cast<std::size_t>(y * width + x);
            if (bits == 8) {
                const std::uint8_t index = file[rowAt + static_cast<std::size_t>(x)];
                p.indices[out] = index;
                p.pixels[out] = PixelFromPaletteEntry(p.colourTable[index]);
            } else {
                const std::size_t at = rowAt + static_cast<std::size_t>(x) * (bits / 8);
                p.pixels[out] = MakePixel(file[at + 2], file[at + 1], file[at]);
            }
        }
    }
    return p;
}

}  // namespace ravelmoor
