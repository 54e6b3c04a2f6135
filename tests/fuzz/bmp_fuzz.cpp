// Bitmaps come from files on disk; the reader must turn every malformed one
// into a BmpError and never read outside the buffer or make a picture whose
// pixels do not match its size.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "gfx/bmp_reader.h"
#include "gfx/draw.h"
#include "gfx/surface.h"

namespace {

using ravelmoor::Picture;
using ravelmoor::Pixel;

[[noreturn]] void Violated(const char* what, const Picture& p) {
    std::fprintf(stderr, "bitmap reader: %s (%d x %d, %d bits, %zu pixels, %zu indices)\n", what, p.width,
                 p.height, p.bitsPerPixel, p.pixels.size(), p.indices.size());
    std::abort();
}

std::uint32_t U32(std::span<const std::uint8_t> file, std::size_t at) {
    return static_cast<std::uint32_t>(file[at]) | (static_cast<std::uint32_t>(file[at + 1]) << 8) |
           (static_cast<std::uint32_t>(file[at + 2]) << 16) | (static_cast<std::uint32_t>(file[at + 3]) << 24);
}

// A pixel read straight from the file for (x, y) counted from the top, to
// hold the decoded corners against.
Pixel StoredPixel(std::span<const std::uint8_t> file, const Picture& p, int x, int y) {
    const bool topDown = static_cast<std::int32_t>(U32(file, 22)) < 0;
    const std::size_t rowBytes = (static_cast<std::size_t>(p.width) * p.bitsPerPixel + 31) / 32 * 4;
    const std::size_t row = static_cast<std::size_t>(topDown ? y : p.height - 1 - y);
    const std::size_t at = U32(file, 10) + row * rowBytes + static_cast<std::size_t>(x) * (p.bitsPerPixel / 8);
    if (p.bitsPerPixel == 8) return ravelmoor::PixelFromPaletteEntry(p.colourTable[file[at]]);
    return ravelmoor::MakePixel(file[at + 2], file[at + 1], file[at]);
}

void Check(std::span<const std::uint8_t> file, const Picture& p) {
    if (p.width <= 0 || p.height <= 0) Violated("empty picture accepted", p);
    if (p.bitsPerPixel != 8 && p.bitsPerPixel != 24 && p.bitsPerPixel != 32) Violated("odd depth", p);
    const std::size_t count = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    if (p.pixels.size() != count) Violated("pixel count is not width * height", p);
    if (p.indices.size() != (p.IsIndexed() ? count : 0)) Violated("index count does not fit the depth", p);
    for (std::size_t i = 0; i < count; ++i) {
        if ((p.pixels[i] & ravelmoor::kOpaque) != ravelmoor::kOpaque) Violated("pixel is not opaque", p);
        if (p.IsIndexed() && p.pixels[i] != ravelmoor::PixelFromPaletteEntry(p.colourTable[p.indices[i]])) {
            Violated("pixel is not its index's colour", p);
        }
    }
    const int corners[4][2] = {{0, 0}, {p.width - 1, 0}, {0, p.height - 1}, {p.width - 1, p.height - 1}};
    for (const auto& [x, y] : corners) {
        if (p.PixelAt(x, y) != StoredPixel(file, p, x, y)) Violated("corner pixel is not the stored one", p);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    Picture picture;
    try {
        picture = ravelmoor::ReadBmp(file);
    } catch (const ravelmoor::BmpError&) {
        return 0;  // refused cleanly; anything else thrown escapes and counts as a crash
    }
    Check(file, picture);

    // A picture that was read must also draw safely wherever it lands.
    ravelmoor::PictureItem item;
    item.picture = std::move(picture);
    item.transparent = size % 2 == 0;
    item.transparentColour = ravelmoor::MakeColourRef(255, 0, 255);
    ravelmoor::Surface surface(37, 23);
    const int shift = static_cast<int>(size % 29);
    ravelmoor::DrawPlain(surface, shift - 14, 7 - shift, item);
    ravelmoor::DrawAdditive(surface, -shift, shift - 3, item, 0, static_cast<int>(size % 300));
    return 0;
}
