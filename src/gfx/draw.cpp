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

// What a kernel adds onto: the pixels the surface holds, or black without
// reading the surface at all (the first draw into a cleared area). Adding
// onto black gives the scaled picture itself, with the X byte at 0xFF as on
// every black pixel.
enum class Onto { Row, Black };

// The rows of one draw: a kernel runs through all of them, so what it sets
// up (its constants, the choice of loop) is paid once a picture.
struct Rows {
    Pixel* dest;
    std::ptrdiff_t destStride;
    const Pixel* source;
    std::ptrdiff_t sourceStride;
    int width;
    int height;
    int intensity;  // 1 or more
    long keyRgb;    // below 0: no key
};

// The rule one pixel at a time: the kernels' last few pixels of a row, and
// the whole of it where no vector width is allowed.
template <Onto kOnto>
void AddPixels(Pixel* dest, const Pixel* source, int from, int count, int intensity, long keyRgb) {
    for (int i = from; i < count; ++i) {
        const Pixel under = kOnto == Onto::Black ? kBlackPixel : dest[i];
        const bool skipped = keyRgb >= 0 && static_cast<long>(RgbOf(source[i])) == keyRgb;
        dest[i] = skipped ? under : AddScaledScalar(under, source[i], intensity);
    }
}

template <Onto kOnto>
void AddRowsScalar(const Rows& r) {
    for (int y = 0; y < r.height; ++y) {
        AddPixels<kOnto>(r.dest + y * r.destStride, r.source + y * r.sourceStride, 0, r.width,
                         r.intensity, r.keyRgb);
    }
}

#if defined(__SSE2__)
// One loop per case, chosen once per draw, so the vector body carries no
// tests: plain add at full intensity, scaled add below it, each with or
// without the colour key, onto the surface or onto black.
template <bool kFull, bool kKeyed, Onto kOnto>
void AddRowsSse2(const Rows& r) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(std::min(r.intensity, 255) << 8));
    const __m128i key = _mm_set1_epi32(static_cast<int>(r.keyRgb));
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
    for (int y = 0; y < r.height; ++y) {
        Pixel* dest = r.dest + y * r.destStride;
        const Pixel* source = r.source + y * r.sourceStride;
        int i = 0;
        for (; i + 8 <= r.width; i += 8) {
            auto* src = reinterpret_cast<const __m128i*>(source + i);
            auto* dst = reinterpret_cast<__m128i*>(dest + i);
            const __m128i a = one(_mm_loadu_si128(src), under(dst));
            const __m128i b = one(_mm_loadu_si128(src + 1), under(dst + 1));
            _mm_storeu_si128(dst, a);
            _mm_storeu_si128(dst + 1, b);
        }
        if (i + 4 <= r.width) {
            auto* dst = reinterpret_cast<__m128i*>(dest + i);
            _mm_storeu_si128(dst, one(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)),
                                      under(dst)));
            i += 4;
        }
        AddPixels<kOnto>(dest, source, i, r.width, r.intensity, r.keyRgb);
    }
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

// Lanes 0 to n - 1 of the vector that starts at kFirstLanes + 8 - n.
alignas(32) constexpr int kFirstLanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                             0,  0,  0,  0,  0,  0,  0,  0};

template <bool kFull, bool kKeyed, Onto kOnto>
__attribute__((target("avx2"))) void AddRowsAvx2(const Rows& r) {
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(std::min(r.intensity, 255) << 8));
    const __m256i key = _mm256_set1_epi32(static_cast<int>(r.keyRgb));
    const __m256i black = _mm256_set1_epi32(static_cast<int>(kBlackPixel));
    // The last one to seven pixels of each row go through masked loads and
    // stores, which touch nothing outside the row.
    const int tail = r.width % 8;
    const __m256i tailLanes =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFirstLanes + 8 - tail));
    for (int y = 0; y < r.height; ++y) {
        Pixel* dest = r.dest + y * r.destStride;
        const Pixel* source = r.source + y * r.sourceStride;
        int i = 0;
        for (; i + 16 <= r.width; i += 16) {
            auto* src = reinterpret_cast<const __m256i*>(source + i);
            auto* dst = reinterpret_cast<__m256i*>(dest + i);
            const __m256i da = kOnto == Onto::Black ? black : _mm256_loadu_si256(dst);
            const __m256i db = kOnto == Onto::Black ? black : _mm256_loadu_si256(dst + 1);
            const __m256i a = AddEightAvx2<kFull, kKeyed>(_mm256_loadu_si256(src), da, factor, key);
            const __m256i b =
                AddEightAvx2<kFull, kKeyed>(_mm256_loadu_si256(src + 1), db, factor, key);
            _mm256_storeu_si256(dst, a);
            _mm256_storeu_si256(dst + 1, b);
        }
        if (i + 8 <= r.width) {
            auto* dst = reinterpret_cast<__m256i*>(dest + i);
            const __m256i d = kOnto == Onto::Black ? black : _mm256_loadu_si256(dst);
            _mm256_storeu_si256(
                dst, AddEightAvx2<kFull, kKeyed>(
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)), d,
                         factor, key));
            i += 8;
        }
        if (tail > 0) {
            auto* dst = reinterpret_cast<int*>(dest + i);
            const __m256i s =
                _mm256_maskload_epi32(reinterpret_cast<const int*>(source + i), tailLanes);
            const __m256i d = kOnto == Onto::Black ? black : _mm256_maskload_epi32(dst, tailLanes);
            _mm256_maskstore_epi32(dst, tailLanes, AddEightAvx2<kFull, kKeyed>(s, d, factor, key));
        }
    }
    // The upper halves of the vector registers are cleared before the code
    // after it runs. Left dirty, every legacy SSE instruction after it waits
    // on them, and on some processors (AMD's Zen among them) a draw then
    // takes five times as long.
    _mm256_zeroupper();
}

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

using RowsKernel = void (*)(const Rows&);

// The widest kernel the processor runs (checked once) within the width
// allowed, for the case at hand.
template <Onto kOnto>
RowsKernel ChooseKernel(bool full, bool keyed, KernelWidth width) {
#if defined(RAVELMOOR_HAVE_AVX2)
    static const bool avx2 = CpuHasAvx2();
    if (avx2 && width == KernelWidth::Widest) {
        if (full) return keyed ? AddRowsAvx2<true, true, kOnto> : AddRowsAvx2<true, false, kOnto>;
        return keyed ? AddRowsAvx2<false, true, kOnto> : AddRowsAvx2<false, false, kOnto>;
    }
#endif
#if defined(__SSE2__)
    if (width != KernelWidth::Scalar) {
        if (full) return keyed ? AddRowsSse2<true, true, kOnto> : AddRowsSse2<true, false, kOnto>;
        return keyed ? AddRowsSse2<false, true, kOnto> : AddRowsSse2<false, false, kOnto>;
    }
#endif
    (void)full;
    (void)keyed;
    (void)width;
    return AddRowsScalar<kOnto>;
}

template <Onto kOnto>
void AddRows(const Rows& rows, KernelWidth width) {
    ChooseKernel<kOnto>(rows.intensity >= 255, rows.keyRgb >= 0, width)(rows);
}

}  // namespace

void AddRowScaled(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb,
                  KernelWidth width) {
    if (intensity <= 0 || count <= 0) return;
    AddRows<Onto::Row>({dest, 0, source, 0, count, 1, intensity, keyRgb}, width);
}

void AddRowScaledOntoBlack(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb,
                           KernelWidth width) {
    if (count <= 0) return;
    if (intensity <= 0) {
        std::fill(dest, dest + count, kBlackPixel);
        return;
    }
    AddRows<Onto::Black>({dest, 0, source, 0, count, 1, intensity, keyRgb}, width);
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

// The rows of the item's picture that land on the surface, noted as drawn.
Rows RowsOf(Surface& surface, const Clip& c, const PictureItem& item, int intensity) {
    surface.NoteDrawn(c.destX, c.destY, c.width, c.height);
    const Picture& p = *item.picture;
    return {surface.Row(c.destY) + c.destX,
            surface.StridePixels(),
            &p.pixels[static_cast<std::size_t>(c.sourceY) * p.width + c.sourceX],
            p.width,
            c.width,
            c.height,
            intensity,
            KeyOf(item)};
}

}  // namespace

void DrawAdditive(Surface& surface, int left, int top, const PictureItem& item, int pattern,
                  int intensity, KernelWidth width) {
    if (intensity <= 0) return;
    const Clip c = AdditiveClip(surface, left, top, item, pattern);
    if (c.IsEmpty()) return;
    AddRows<Onto::Row>(RowsOf(surface, c, item, intensity), width);
}

void DrawAdditiveOntoBlack(Surface& surface, int left, int top, const PictureItem& item,
                           int pattern, int intensity, KernelWidth width) {
    const Clip c = AdditiveClip(surface, left, top, item, pattern);
    if (c.IsEmpty()) return;
    if (intensity <= 0) {
        for (int y = c.destY; y < c.destY + c.height; ++y)
            FillRow(surface.Row(y) + c.destX, c.width, kBlackPixel);
        surface.NoteDrawn(c.destX, c.destY, c.width, c.height);
        return;
    }
    AddRows<Onto::Black>(RowsOf(surface, c, item, intensity), width);
}

PixelRect DrawnArea(const Surface& surface, int left, int top, const PictureItem& item) {
    const Clip c = AdditiveClip(surface, left, top, item, 0);
    if (c.IsEmpty()) return {};
    return {c.destX, c.destY, c.width, c.height};
}

}  // namespace ravelmoor
