#include "gfx/draw.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define RAVELMOOR_HAVE_AVX2 1
#include <immintrin.h>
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

// Two channels at a time in 16-bit lanes (red and blue, then the X byte
// and green): each product stays below 2^16, so lanes never spill.
inline std::uint32_t AddScaledScalar(std::uint32_t d, std::uint32_t s, int intensity) {
    const std::uint32_t factor = intensity >= 255 ? 256u : static_cast<std::uint32_t>(intensity);
    auto addLanes = [factor](std::uint32_t dl, std::uint32_t sl) {
        const std::uint32_t scaled = ((sl * factor) >> 8) & 0x00FF00FFu;
        std::uint32_t sum = dl + scaled;                      // each lane at most 510
        const std::uint32_t over = (sum & 0x01000100u) >> 8;  // 1 in each lane past 255
        sum |= over * 0xFFu;
        return sum & 0x00FF00FFu;
    };
    return addLanes(d & 0x00FF00FFu, s & 0x00FF00FFu) |
           (addLanes((d >> 8) & 0x00FF00FFu, (s >> 8) & 0x00FF00FFu) << 8);
}

long KeyOf(const PictureItem& item) {
    return item.transparent ? static_cast<long>(RgbOf(PixelFromColourRef(item.transparentColour)))
                            : -1L;
}

}  // namespace

namespace {

#if defined(__SSE2__)
// One loop per case, chosen once per row, so the vector body carries no
// tests: plain add at full intensity, scaled add below it, each with or
// without the colour key. Returns how many pixels it did; the scalar tail
// does the rest.
template <bool kFull, bool kKeyed>
int AddRowSse2(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(std::min(intensity, 255) << 8));
    const __m128i key = _mm_set1_epi32(static_cast<int>(keyRgb));
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    auto one = [&](__m128i s, __m128i d) {
        __m128i scaled = s;
        if constexpr (!kFull) {
            // (s * i) >> 8 is the high half of s * (i << 8): exact for 8-bit s and i < 256.
            scaled = _mm_packus_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(s, zero), factor),
                                      _mm_mulhi_epu16(_mm_unpackhi_epi8(s, zero), factor));
        }
        __m128i sum = _mm_adds_epu8(d, scaled);
        if constexpr (kKeyed) {
            const __m128i skip = _mm_cmpeq_epi32(_mm_and_si128(s, rgbMask), key);
            sum = _mm_or_si128(_mm_and_si128(skip, d), _mm_andnot_si128(skip, sum));
        }
        return sum;
    };
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* src = reinterpret_cast<const __m128i*>(source + i);
        auto* dst = reinterpret_cast<__m128i*>(dest + i);
        const __m128i a = one(_mm_loadu_si128(src), _mm_loadu_si128(dst));
        const __m128i b = one(_mm_loadu_si128(src + 1), _mm_loadu_si128(dst + 1));
        _mm_storeu_si128(dst, a);
        _mm_storeu_si128(dst + 1, b);
    }
    if (i + 4 <= count) {
        auto* dst = reinterpret_cast<__m128i*>(dest + i);
        _mm_storeu_si128(dst, one(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)),
                                  _mm_loadu_si128(dst)));
        i += 4;
    }
    return i;
}
#endif

#if defined(RAVELMOOR_HAVE_AVX2)
template <bool kFull, bool kKeyed>
__attribute__((target("avx2"), always_inline)) inline __m256i AddEightAvx2(__m256i s, __m256i d,
                                                                           __m256i factor,
                                                                           __m256i key) {
    __m256i scaled = s;
    if constexpr (!kFull) {
        // Unpack and pack work within each 128-bit half, so pixel order holds.
        const __m256i zero = _mm256_setzero_si256();
        scaled = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(s, zero), factor),
                                     _mm256_mulhi_epu16(_mm256_unpackhi_epi8(s, zero), factor));
    }
    __m256i sum = _mm256_adds_epu8(d, scaled);
    if constexpr (kKeyed) {
        const __m256i rgb = _mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF));
        sum = _mm256_blendv_epi8(sum, d, _mm256_cmpeq_epi32(rgb, key));
    }
    return sum;
}

template <bool kFull, bool kKeyed>
__attribute__((target("avx2"))) int AddRowAvx2(Pixel* dest, const Pixel* source, int count,
                                               int intensity, long keyRgb) {
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(std::min(intensity, 255) << 8));
    const __m256i key = _mm256_set1_epi32(static_cast<int>(keyRgb));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* src = reinterpret_cast<const __m256i*>(source + i);
        auto* dst = reinterpret_cast<__m256i*>(dest + i);
        const __m256i a = AddEightAvx2<kFull, kKeyed>(_mm256_loadu_si256(src),
                                                      _mm256_loadu_si256(dst), factor, key);
        const __m256i b = AddEightAvx2<kFull, kKeyed>(_mm256_loadu_si256(src + 1),
                                                      _mm256_loadu_si256(dst + 1), factor, key);
        _mm256_storeu_si256(dst, a);
        _mm256_storeu_si256(dst + 1, b);
    }
    // The narrower kernel takes what is left but a few pixels.
    return i + AddRowSse2<kFull, kKeyed>(dest + i, source + i, count - i, intensity, keyRgb);
}

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

using RowKernel = int (*)(Pixel*, const Pixel*, int, int, long);

// Picks the widest kernel the processor runs (checked once) within the width allowed.
RowKernel ChooseKernel(bool full, bool keyed, KernelWidth width) {
    if (width == KernelWidth::Scalar) return nullptr;
#if defined(RAVELMOOR_HAVE_AVX2)
    static const bool avx2 = CpuHasAvx2();
    if (avx2 && width == KernelWidth::Widest) {
        if (full) return keyed ? AddRowAvx2<true, true> : AddRowAvx2<true, false>;
        return keyed ? AddRowAvx2<false, true> : AddRowAvx2<false, false>;
    }
#endif
#if defined(__SSE2__)
    if (full) return keyed ? AddRowSse2<true, true> : AddRowSse2<true, false>;
    return keyed ? AddRowSse2<false, true> : AddRowSse2<false, false>;
#else
    (void)full;
    (void)keyed;
    return nullptr;
#endif
}

}  // namespace

void AddRowScaled(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb,
                  KernelWidth width) {
    if (intensity <= 0) return;
    int i = 0;
    if (const RowKernel kernel = ChooseKernel(intensity >= 255, keyRgb >= 0, width)) {
        i = kernel(dest, source, count, intensity, keyRgb);
    }
    for (; i < count; ++i) {
        if (keyRgb >= 0 && static_cast<long>(RgbOf(source[i])) == keyRgb) continue;
        dest[i] = AddScaledScalar(dest[i], source[i], intensity);
    }
}

namespace {

void FillRow(Pixel* row, int count, Pixel colour) {
    int x = 0;
#if defined(__SSE2__)
    // Sixteen bytes a store: the compiler leaves the plain loop at four.
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    for (; x + 4 <= count; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
#endif
    std::fill(row + x, row + count, colour);
}

}  // namespace

void Fill(Surface& surface, Pixel colour) {
    for (int y = 0; y < surface.Height(); ++y) FillRow(surface.Row(y), surface.Width(), colour);
}

void ClearDrawn(Surface& surface, Pixel colour) {
    // Zeros nobody has written to already show black on a screen.
    const bool blackAlready = surface.UntouchedZeros() && RgbOf(colour) == 0;
    if (surface.AnythingAnywhere() && !blackAlready) {
        Fill(surface, colour);
    } else {
        for (const PixelRect& r : surface.Drawn()) {
            for (int y = r.top; y < r.top + r.height; ++y)
                FillRow(surface.Row(y) + r.left, r.width, colour);
        }
    }
    surface.ForgetDrawn();
    surface.MarkCleanOutsideDrawn();
}

void DrawPlain(Surface& surface, int left, int top, const PictureItem& item) {
    if (!item.picture || surface.IsEmpty()) return;
    const Picture& p = *item.picture;
    const Clip c = ClipTo(surface.Width(), surface.Height(), left, top, p.width, p.height);
    if (c.IsEmpty()) return;
    surface.NoteDrawn(c.destX, c.destY, c.width, c.height);
    const long key = KeyOf(item);
    for (int row = 0; row < c.height; ++row) {
        const Pixel* src =
            &p.pixels[static_cast<std::size_t>(c.sourceY + row) * p.width + c.sourceX];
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
        const Pixel* src =
            &p.pixels[static_cast<std::size_t>(c.sourceY + row) * p.width + c.sourceX];
        AddRowScaled(surface.Row(c.destY + row) + c.destX, src, c.width, intensity, key);
    }
}

}  // namespace ravelmoor
