#include "gfx/draw.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ravelmoor {
namespace {

// The part of a picture placed at (left, top) that falls on a surface.
struct Clip {
    int sourceX = 0;
    int sourceY = 0;
    int destX = 0;
    int destY = 0;
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

Clip ClipTo(int surfaceWidth, int surfaceHeight, int left, int top, int width, int height) {
    Clip c;
    // 64-bit arithmetic keeps far-off positions from wrapping around.
    const long long x0 = std::max<long long>(left, 0);
    const long long y0 = std::max<long long>(top, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(left) + width, surfaceWidth);
    const long long y1 = std::min<long long>(static_cast<long long>(top) + height, surfaceHeight);
    if (x1 <= x0 || y1 <= y0) return c;
    c.destX = static_cast<int>(x0);
    c.destY = static_cast<int>(y0);
    c.sourceX = static_cast<int>(x0 - left);
    c.sourceY = static_cast<int>(y0 - top);
    c.width = static_cast<int>(x1 - x0);
    c.height = static_cast<int>(y1 - y0);
    return c;
}

inline std::uint32_t AddScaledScalar(std::uint32_t d, std::uint32_t s, int intensity) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t dc = (d >> shift) & 0xFF;
        std::uint32_t sc = (s >> shift) & 0xFF;
        if (intensity < 255) sc = (sc * static_cast<std::uint32_t>(intensity)) >> 8;
        out |= std::min<std::uint32_t>(255, dc + sc) << shift;
    }
    return out;
}

long KeyOf(const PictureItem& item) {
    return item.transparent ? static_cast<long>(RgbOf(PixelFromColourRef(item.transparentColour)))
                            : -1L;
}

}  // namespace

void AddRowScaled(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(std::min(intensity, 255) << 8));
    const bool keyed = keyRgb >= 0;
    const __m128i key = _mm_set1_epi32(static_cast<int>(keyRgb));
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    const bool full = intensity >= 255;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        __m128i scaled;
        if (full) {
            scaled = s;
        } else {
            // (s * i) >> 8 == high half of s * (i << 8): exact for 8-bit s and i < 256.
            const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(s, zero), factor);
            const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(s, zero), factor);
            scaled = _mm_packus_epi16(lo, hi);
        }
        __m128i sum = _mm_adds_epu8(d, scaled);
        if (keyed) {
            const __m128i skip = _mm_cmpeq_epi32(_mm_and_si128(s, rgbMask), key);
            sum = _mm_or_si128(_mm_and_si128(skip, d), _mm_andnot_si128(skip, sum));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), sum);
    }
#endif
    for (; i < count; ++i) {
        if (keyRgb >= 0 && static_cast<long>(RgbOf(source[i])) == keyRgb) continue;
        dest[i] = AddScaledScalar(dest[i], source[i], intensity);
    }
}

void Fill(Surface& surface, Pixel colour) {
    for (int y = 0; y < surface.Height(); ++y) {
        std::fill_n(surface.Row(y), surface.Width(), colour);
    }
}

void DrawPlain(Surface& surface, int left, int top, const PictureItem& item) {
    if (!item.picture || surface.IsEmpty()) return;
    const Picture& p = *item.picture;
    const Clip c = ClipTo(surface.Width(), surface.Height(), left, top, p.width, p.height);
    if (c.IsEmpty()) return;
    surface.NoteDrawn(c.destX, c.destY, c.width, c.height);
    const long key = KeyOf(item);
    for (int row = 0; row < c.height; ++row) {
        const Pixel* src = &p.pixels[static_cast<std::size_t>(c.sourceY + row) * p.width + c.sourceX];
        Pixel* dst = surface.Row(c.destY + row) + c.destX;
        if (key < 0) {
            std::memcpy(dst, src, static_cast<std::size_t>(c.width) * sizeof(Pixel));
            continue;
        }
        for (int x = 0; x < c.width; ++x) {
            if (static_cast<long>(RgbOf(src[x])) != key) dst[x] = src[x];
        }
    }
}

void DrawAdditive(Surface& surface, int left, int top, const PictureItem& item, int pattern,
                  int intensity) {
    if (intensity <= 0 || surface.IsEmpty() || item.Width() <= 0 || item.Height() <= 0) return;
    if (pattern < 0 || pattern >= item.PatternCount()) return;
    const Picture& p = *item.picture;
    const Clip c = ClipTo(surface.Width(), surface.Height(), left, top, p.width, p.height);
    if (c.IsEmpty()) return;
    surface.NoteDrawn(c.destX, c.destY, c.width, c.height);
    const long key = KeyOf(item);
    for (int row = 0; row < c.height; ++row) {
        const Pixel* src = &p.pixels[static_cast<std::size_t>(c.sourceY + row) * p.width + c.sourceX];
        AddRowScaled(surface.Row(c.destY + row) + c.destX, src, c.width, intensity, key);
    }
}

void DrawAdditive(IndexedSurface& surface, int left, int top, const PictureItem& item, int pattern,
                  int intensity) {
    if (intensity <= 0 || surface.IsEmpty() || item.Width() <= 0 || item.Height() <= 0) return;
    if (pattern < 0 || pattern >= item.PatternCount()) return;
    const Picture& p = *item.picture;
    if (!p.IsIndexed()) return;  // a true-colour picture has no indices to copy
    const Clip c = ClipTo(surface.Width(), surface.Height(), left, top, p.width, p.height);
    if (c.IsEmpty()) return;
    const long key = KeyOf(item);
    for (int row = 0; row < c.height; ++row) {
        const std::size_t base = static_cast<std::size_t>(c.sourceY + row) * p.width + c.sourceX;
        std::uint8_t* dst = surface.Row(c.destY + row) + c.destX;
        for (int x = 0; x < c.width; ++x) {
            if (key >= 0 && static_cast<long>(RgbOf(p.pixels[base + x])) == key) continue;
            dst[x] = p.indices[base + x];
        }
    }
}

}  // namespace ravelmoor
