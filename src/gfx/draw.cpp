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

// What a row kernel adds onto: the pixels the row holds, or black without
// reading the row at all (the first draw into a cleared area). Adding onto
// black gives the scaled picture itself, with the X byte at 0xFF as on
// every black pixel.
enum class Onto { Row, Black };

#if defined(__SSE2__)
// One loop per case, chosen once per row, so the vector body carries no
// tests: plain add at full intensity, scaled add below it, each with or
// without the colour key, onto the row or onto black. Returns how many
// pixels it did; the scalar tail does the rest.
template <bool kFull, bool kKeyed, Onto kOnto>
int AddRowSse2(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(std::min(intensity, 255) << 8));
    const __m128i key = _mm_set1_epi32(static_cast<int>(keyRgb));
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i black = _mm_set1_epi32(static_cast<int>(kBlackPixel));
    auto under = [&](const __m128i* dst) {
        if constexpr (kOnto == Onto::Black) {
            (void)dst;
            return black;
        } else {
            return _mm_loadu_si128(dst);
        }
    };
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
        const __m128i a = one(_mm_loadu_si128(src), under(dst));
        const __m128i b = one(_mm_loadu_si128(src + 1), under(dst + 1));
        _mm_storeu_si128(dst, a);
        _mm_storeu_si128(dst + 1, b);
    }
    if (i + 4 <= count) {
        auto* dst = reinterpret_cast<__m128i*>(dest + i);
        _mm_storeu_si128(
            dst, one(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), under(dst)));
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

template <Onto kOnto>
__attribute__((target("avx2"), always_inline)) inline __m256i UnderAvx2(const __m256i* dst,
                                                                        __m256i black) {
    if constexpr (kOnto == Onto::Black) {
        (void)dst;
        return black;
    } else {
        (void)black;
        return _mm256_loadu_si256(dst);
    }
}

template <bool kFull, bool kKeyed, Onto kOnto>
__attribute__((target("avx2"))) int AddRowAvx2(Pixel* dest, const Pixel* source, int count,
                                               int intensity, long keyRgb) {
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(std::min(intensity, 255) << 8));
    const __m256i key = _mm256_set1_epi32(static_cast<int>(keyRgb));
    const __m256i black = _mm256_set1_epi32(static_cast<int>(kBlackPixel));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* src = reinterpret_cast<const __m256i*>(source + i);
        auto* dst = reinterpret_cast<__m256i*>(dest + i);
        const __m256i a = AddEightAvx2<kFull, kKeyed>(_mm256_loadu_si256(src),
                                                      UnderAvx2<kOnto>(dst, black), factor, key);
        const __m256i b = AddEightAvx2<kFull, kKeyed>(
            _mm256_loadu_si256(src + 1), UnderAvx2<kOnto>(dst + 1, black), factor, key);
        _mm256_storeu_si256(dst, a);
        _mm256_storeu_si256(dst + 1, b);
    }
    // The upper halves of the vector registers are cleared before code
    // without the VEX encoding runs: the SSE2 tail here, and whatever the
    // caller runs next. Left dirty, every legacy SSE instruction after it
    // waits on them, and on some processors (AMD's Zen among them) a draw
    // then takes five times as long.
    _mm256_zeroupper();
    // The narrower kernel takes what is left but a few pixels.
    return i + AddRowSse2<kFull, kKeyed, kOnto>(dest + i, source + i, count - i, intensity, keyRgb);
}

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

using RowKernel = int (*)(Pixel*, const Pixel*, int, int, long);

template <Onto kOnto>
RowKernel ChooseKernel(bool full, bool keyed, KernelWidth width) {
    if (width == KernelWidth::Scalar) return nullptr;
#if defined(RAVELMOOR_HAVE_AVX2)
    static const bool avx2 = CpuHasAvx2();
    if (avx2 && width == KernelWidth::Widest) {
        if (full) return keyed ? AddRowAvx2<true, true, kOnto> : AddRowAvx2<true, false, kOnto>;
        return keyed ? AddRowAvx2<false, true, kOnto> : AddRowAvx2<false, false, kOnto>;
    }
#endif
#if defined(__SSE2__)
    if (full) return keyed ? AddRowSse2<true, true, kOnto> : AddRowSse2<true, false, kOnto>;
    return keyed ? AddRowSse2<false, true, kOnto> : AddRowSse2<false, false, kOnto>;
#else
    (void)full;
    (void)keyed;
    return nullptr;
#endif
}

// Picks the widest kernel the processor runs (checked once) within the
// width allowed, and does the last few pixels one by one.
template <Onto kOnto>
void AddRow(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb,
            KernelWidth width) {
    int i = 0;
    if (const RowKernel kernel = ChooseKernel<kOnto>(intensity >= 255, keyRgb >= 0, width)) {
        i = kernel(dest, source, count, intensity, keyRgb);
    }
    for (; i < count; ++i) {
        const Pixel under = kOnto == Onto::Black ? kBlackPixel : dest[i];
        const bool skipped = keyRgb >= 0 && static_cast<long>(RgbOf(source[i])) == keyRgb;
        dest[i] = skipped ? under : AddScaledScalar(under, source[i], intensity);
    }
}

}  // namespace

void AddRowScaled(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb,
                  KernelWidth width) {
    if (intensity <= 0) return;
    AddRow<Onto::Row>(dest, source, count, intensity, keyRgb, width);
}

void AddRowScaledOntoBlack(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb,
                           KernelWidth width) {
    if (intensity <= 0) {
        std::fill(dest, dest + count, kBlackPixel);
        return;
    }
    AddRow<Onto::Black>(dest, source, count, intensity, keyRgb, width);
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

void ClearDrawn(Surface& surface, Pixel colour, const std::vector<PixelRect>& keep) {
    // Zeros nobody has written to already show black on a screen.
    const bool blackAlready = surface.UntouchedZeros() && RgbOf(colour) == 0;
    if (surface.AnythingAnywhere() && !blackAlready) {
        Fill(surface, colour);
    } else {
        std::vector<PixelRect> toFill;
        for (const PixelRect& r : surface.Drawn()) AppendUncovered(r, keep, toFill);
        // Drawn areas overlap (a caption's lines, a picture on the
        // background): what one filled, the next need not fill again.
        std::vector<PixelRect> filled;
        for (const PixelRect& r : toFill) {
            std::vector<PixelRect> fresh;
            AppendUncovered(r, filled, fresh);
            for (const PixelRect& f : fresh) {
                for (int y = f.top; y < f.Bottom(); ++y)
                    FillRow(surface.Row(y) + f.left, f.width, colour);
            }
            filled.push_back(r);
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

namespace {

// The part of the surface an item's pattern 0 lands on, or nothing when the
// additive draw would draw nothing whatever the intensity.
Clip AdditiveClip(const Surface& surface, int left, int top, const PictureItem& item, int pattern) {
    if (surface.IsEmpty() || item.Width() <= 0 || item.Height() <= 0) return {};
    if (pattern < 0 || pattern >= item.PatternCount()) return {};
    return ClipTo(surface.Width(), surface.Height(), left, top, item.Width(), item.Height());
}

template <class RowDraw>
void DrawRows(Surface& surface, const Clip& c, const Picture& p, RowDraw draw) {
    surface.NoteDrawn(c.destX, c.destY, c.width, c.height);
    for (int row = 0; row < c.height; ++row) {
        const Pixel* src =
            &p.pixels[static_cast<std::size_t>(c.sourceY + row) * p.width + c.sourceX];
        draw(surface.Row(c.destY + row) + c.destX, src, c.width);
    }
}

}  // namespace

void DrawAdditive(Surface& surface, int left, int top, const PictureItem& item, int pattern,
                  int intensity) {
    if (intensity <= 0) return;
    const Clip c = AdditiveClip(surface, left, top, item, pattern);
    if (c.IsEmpty()) return;
    const long key = KeyOf(item);
    DrawRows(surface, c, *item.picture, [&](Pixel* dest, const Pixel* source, int count) {
        AddRowScaled(dest, source, count, intensity, key);
    });
}

void DrawAdditiveOntoBlack(Surface& surface, int left, int top, const PictureItem& item,
                           int pattern, int intensity) {
    const Clip c = AdditiveClip(surface, left, top, item, pattern);
    if (c.IsEmpty()) return;
    const long key = KeyOf(item);
    DrawRows(surface, c, *item.picture, [&](Pixel* dest, const Pixel* source, int count) {
        AddRowScaledOntoBlack(dest, source, count, intensity, key);
    });
}

PixelRect DrawnArea(const Surface& surface, int left, int top, const PictureItem& item) {
    const Clip c = AdditiveClip(surface, left, top, item, 0);
    if (c.IsEmpty()) return {};
    return {c.destX, c.destY, c.width, c.height};
}

}  // namespace ravelmoor
