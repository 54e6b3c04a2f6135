// The additive draw is the inner loop of every frame: each picture of a set is
// added onto the frame at its fade intensity. These benchmarks put it beside
// pixman's ADD through a solid mask (the nearest general-purpose equivalent)
// and beside a plain memcpy of the same bytes (the floor no draw can beat).

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/draw.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "ratio_report.h"

namespace ravelmoor::bench {
namespace {

constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 285;
constexpr std::size_t kPicturePixels = static_cast<std::size_t>(kPictureWidth) * kPictureHeight;
constexpr std::size_t kPictureBytes = kPicturePixels * sizeof(Pixel);

// ---------------------------------------------------------------------------
// Exactness check

// The rule, one channel at a time and as plainly as it can be written:
//   intensity >= 255      d = min(255, d + s)
//   intensity 1 .. 254    d = min(255, d + (s * intensity) / 256)
// The X byte stays 0xFF, as every pixel of a surface is opaque.
Pixel ReferenceAdd(Pixel dest, Pixel source, int intensity) {
    Pixel out = kOpaque;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((dest >> shift) & 0xFF);
        const int s = static_cast<int>((source >> shift) & 0xFF);
        const int added = intensity >= 255 ? s : (s * intensity) / 256;
        out |= static_cast<Pixel>(std::min(255, d + added)) << shift;
    }
    return out;
}

// Random opaque pixels whose channels hit the edges (0, 1, 127, 128, 254, 255)
// often, since saturation and rounding go wrong there if anywhere.
class PixelSource {
public:
    explicit PixelSource(std::uint32_t seed) : engine_(seed) {}

    int Channel() {
        static constexpr int kEdges[] = {0, 1, 127, 128, 129, 254, 255};
        if (engine_() % 4 == 0) return kEdges[engine_() % std::size(kEdges)];
        return static_cast<int>(engine_() & 0xFF);
    }
    Pixel Opaque() { return MakePixel(Channel(), Channel(), Channel()); }
    std::vector<Pixel> Opaque(std::size_t count) {
        std::vector<Pixel> pixels(count);
        for (Pixel& p : pixels) p = Opaque();
        return pixels;
    }
    std::uint32_t Next() { return engine_(); }

private:
    std::mt19937 engine_;
};

PictureItem MakeItem(int width, int height, std::vector<Pixel> pixels) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bitsPerPixel = 32;
    picture.pixels = std::move(pixels);
    PictureItem item;
    item.picture = std::move(picture);
    return item;
}

void CopyInto(Surface& surface, const std::vector<Pixel>& pixels) {
    for (int y = 0; y < surface.Height(); ++y) {
        std::copy_n(pixels.data() + static_cast<std::size_t>(y) * surface.Width(), surface.Width(),
                    surface.Row(y));
    }
}

[[noreturn]] void Fail(const char* what, int intensity, int x, int y, Pixel got, Pixel expected) {
    std::fprintf(stderr,
                 "additive draw is not exact (%s): intensity %d at (%d, %d) gave 0x%08X, "
                 "the rule gives 0x%08X\n",
                 what, intensity, x, y, got, expected);
    std::abort();
}

// The intensities every check goes through: nothing drawn at 0 and below,
// every scaled step, and the full add at 255 and anything above it.
std::vector<int> CheckedIntensities() {
    std::vector<int> all = {INT_MIN, -1, 0};
    for (int i = 1; i <= 255; ++i) all.push_back(i);
    all.insert(all.end(), {256, 1000, INT_MAX});
    return all;
}

// Whole pictures onto a surface of the same size, as the benchmark draws.
void CheckWholePictures(PixelSource& random) {
    static constexpr std::array<std::array<int, 2>, 5> kSizes = {
        {{kPictureWidth, kPictureHeight}, {1, 1}, {3, 7}, {17, 5}, {64, 3}}};
    for (const auto& [width, height] : kSizes) {
        const std::size_t count = static_cast<std::size_t>(width) * height;
        const PictureItem item = MakeItem(width, height, random.Opaque(count));
        const std::vector<Pixel> background = random.Opaque(count);
        Surface surface(width, height);
        for (const int intensity : CheckedIntensities()) {
            CopyInto(surface, background);
            DrawAdditive(surface, 0, 0, item, 0, intensity);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * width + x;
                    const Pixel expected = intensity <= 0
                                               ? background[at]
                                               : ReferenceAdd(background[at], item.picture->pixels[at],
                                                              intensity);
                    if (surface.At(x, y) != expected) {
                        Fail("whole picture", intensity, x, y, surface.At(x, y), expected);
                    }
                }
            }
        }
    }
}

// Pictures partly or wholly off the surface, with and without a colour key.
void CheckClippedAndKeyed(PixelSource& random) {
    constexpr int kSurfaceWidth = 150;
    constexpr int kSurfaceHeight = 100;
    constexpr int kWidth = 61;
    constexpr int kHeight = 41;
    static constexpr std::array<std::array<int, 2>, 8> kPlaces = {{{0, 0},
                                                                   {13, 9},
                                                                   {-7, -3},
                                                                   {140, 95},
                                                                   {-60, -40},
                                                                   {149, 99},
                                                                   {-61, 0},
                                                                   {150, 20}}};
    static constexpr int kIntensities[] = {1, 77, 128, 254, 255, 300};
    const ColourRef keyColour = MakeColourRef(255, 0, 255);
    const std::vector<Pixel> background =
        random.Opaque(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight);
    std::vector<Pixel> pixels = random.Opaque(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < pixels.size(); i += 1 + random.Next() % 5) {
        pixels[i] = PixelFromColourRef(keyColour);
    }

    for (const bool transparent : {false, true}) {
        PictureItem item = MakeItem(kWidth, kHeight, pixels);
        item.transparent = transparent;
        item.transparentColour = keyColour;
        Surface surface(kSurfaceWidth, kSurfaceHeight);
        for (const auto& [left, top] : kPlaces) {
            for (const int intensity : kIntensities) {
                CopyInto(surface, background);
                DrawAdditive(surface, left, top, item, 0, intensity);
                for (int y = 0; y < kSurfaceHeight; ++y) {
                    for (int x = 0; x < kSurfaceWidth; ++x) {
                        Pixel expected = background[static_cast<std::size_t>(y) * kSurfaceWidth + x];
                        const int px = x - left;
                        const int py = y - top;
                        if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) {
                            const Pixel s = pixels[static_cast<std::size_t>(py) * kWidth + px];
                            if (!transparent || RgbOf(s) != RgbOf(PixelFromColourRef(keyColour))) {
                                expected = ReferenceAdd(expected, s, intensity);
                            }
                        }
                        if (surface.At(x, y) != expected) {
                            Fail(transparent ? "clipped, keyed" : "clipped", intensity, x, y,
                                 surface.At(x, y), expected);
                        }
                    }
                }
            }
        }
    }
}

// The row kernel on its own at every short length and misalignment, at
// every vector width and onto black as well as onto the row, so the vector
// bodies, their tails and the scalar rest all meet the rule, and nothing
// outside the row is touched.
void CheckRowKernel(PixelSource& random) {
    constexpr int kGuard = 8;
    constexpr int kMaxCount = 41;
    constexpr int kLength = kMaxCount + 2 * kGuard;
    static constexpr int kIntensities[] = {1, 2, 127, 128, 129, 200, 254, 255, 256};
    static constexpr KernelWidth kWidths[] = {KernelWidth::Widest, KernelWidth::Sse2,
                                              KernelWidth::Scalar};
    const std::vector<Pixel> source = random.Opaque(kLength);
    const std::vector<Pixel> background = random.Opaque(kLength);
    const long key = static_cast<long>(RgbOf(source[kGuard + 5]));

    for (const KernelWidth width : kWidths) {
        for (const bool ontoBlack : {false, true}) {
            for (const long keyRgb : {-1L, key}) {
                for (int count = 0; count <= kMaxCount; ++count) {
                    for (int destShift = 0; destShift < 4; ++destShift) {
                        for (int sourceShift = 0; sourceShift < 4; ++sourceShift) {
                            for (const int intensity : kIntensities) {
                                std::vector<Pixel> dest = background;
                                const int d0 = kGuard / 2 + destShift;
                                const int s0 = kGuard / 2 + sourceShift;
                                if (ontoBlack) {
                                    AddRowScaledOntoBlack(dest.data() + d0, source.data() + s0,
                                                          count, intensity, keyRgb, width);
                                } else {
                                    AddRowScaled(dest.data() + d0, source.data() + s0, count,
                                                 intensity, keyRgb, width);
                                }
                                for (int i = 0; i < kLength; ++i) {
                                    Pixel expected = background[static_cast<std::size_t>(i)];
                                    const int k = i - d0;
                                    if (k >= 0 && k < count) {
                                        if (ontoBlack) expected = kBlackPixel;
                                        const Pixel s = source[static_cast<std::size_t>(s0 + k)];
                                        if (keyRgb < 0 || static_cast<long>(RgbOf(s)) != keyRgb) {
                                            expected = ReferenceAdd(expected, s, intensity);
                                        }
                                    }
                                    if (dest[static_cast<std::size_t>(i)] != expected) {
                                        Fail(ontoBlack ? "row kernel onto black" : "row kernel",
                                             intensity, i, count, dest[static_cast<std::size_t>(i)],
                                             expected);
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Benchmarks

struct BenchPictures {
    std::vector<Pixel> source;
    PictureItem item;
};

const BenchPictures& Pictures() {
    static const BenchPictures pictures = [] {
        std::mt19937 engine(2024);
        std::vector<Pixel> source(kPicturePixels);
        for (Pixel& p : source) p = kOpaque | (engine() & 0x00FFFFFFu);
        BenchPictures b;
        b.source = source;
        b.item = MakeItem(kPictureWidth, kPictureHeight, std::move(source));
        return b;
    }();
    return pictures;
}

// How one run of ours draws: the kernel width it may use, and whether it
// adds onto what the surface holds or onto black (the first picture of a
// frame, drawn into an area the frame has not cleared).
struct OursCase {
    bool sweep;
    KernelWidth width;
    bool ontoBlack;
};

void Ours(benchmark::State& state, OursCase how) {
    const PictureItem& item = Pictures().item;
    Surface surface(kPictureWidth, kPictureHeight);
    int step = 0;
    for (auto _ : state) {
        const int intensity = how.sweep ? 1 + step++ % 254 : 255;
        if (how.ontoBlack) {
            DrawAdditiveOntoBlack(surface, 0, 0, item, 0, intensity, how.width);
        } else {
            DrawAdditive(surface, 0, 0, item, 0, intensity, how.width);
        }
        // Each frame starts with no drawn areas noted; without this the list
        // of them would grow with every draw of the run.
        surface.ForgetDrawn();
        benchmark::DoNotOptimize(surface.Pixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kPictureBytes));
}

// pixman's nearest operation: ADD of the picture through a solid mask whose
// alpha is the intensity, onto an image of the same size.
void Pixman(benchmark::State& state, bool sweep) {
    std::vector<std::uint32_t> source = Pictures().source;
    std::vector<std::uint32_t> dest(kPicturePixels, kBlackPixel);
    constexpr int kStride = kPictureWidth * static_cast<int>(sizeof(std::uint32_t));
    pixman_image_t* sourceImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kPictureWidth, kPictureHeight, source.data(), kStride);
    pixman_image_t* destImage =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kPictureWidth, kPictureHeight, dest.data(), kStride);
    std::array<pixman_image_t*, 256> masks{};
    for (int i = 1; i <= 255; ++i) {
        const auto level = static_cast<std::uint16_t>(i * 0x101);
        const pixman_color_t colour{level, level, level, level};
        masks[static_cast<std::size_t>(i)] = pixman_image_create_solid_fill(&colour);
    }
    if (sourceImage == nullptr || destImage == nullptr) {
        state.SkipWithError("pixman could not make the images");
    }

    int step = 0;
    for (auto _ : state) {
        const int intensity = sweep ? 1 + step++ % 254 : 255;
        pixman_image_composite32(PIXMAN_OP_ADD, sourceImage, masks[static_cast<std::size_t>(intensity)],
                                 destImage, 0, 0, 0, 0, 0, 0, kPictureWidth, kPictureHeight);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kPictureBytes));

    for (pixman_image_t* mask : masks) {
        if (mask != nullptr) pixman_image_unref(mask);
    }
    if (destImage != nullptr) pixman_image_unref(destImage);
    if (sourceImage != nullptr) pixman_image_unref(sourceImage);
}

// Moving the same bytes without looking at them.
void Memcpy(benchmark::State& state) {
    const std::vector<Pixel>& source = Pictures().source;
    std::vector<Pixel> dest(kPicturePixels, kBlackPixel);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), kPictureBytes);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kPictureBytes));
}

}  // namespace

void CheckAdditiveDrawIsExact() {
    PixelSource random(0x5EED);
    CheckRowKernel(random);
    CheckWholePictures(random);
    CheckClippedAndKeyed(random);
    std::printf("additive draw: exact against the per-channel rule (intensities <= 0 .. 255 and above, "
                "clipped, keyed, every row tail at every kernel width, onto black)\n");
}

void RegisterAdditiveDrawBenchmarks() {
    const std::string ours1 = "AdditiveDraw200x285/ours/intensity_1_to_254";
    const std::string pix1 = "AdditiveDraw200x285/pixman_add_solid_mask/intensity_1_to_254";
    const std::string ours255 = "AdditiveDraw200x285/ours/intensity_255";
    const std::string pix255 = "AdditiveDraw200x285/pixman_add_solid_mask/intensity_255";
    const std::string sse1 = "AdditiveDraw200x285/ours_sse2/intensity_1_to_254";
    const std::string sse255 = "AdditiveDraw200x285/ours_sse2/intensity_255";
    const std::string black1 = "AdditiveDraw200x285/ours_onto_black/intensity_1_to_254";
    const std::string blackSse1 = "AdditiveDraw200x285/ours_sse2_onto_black/intensity_1_to_254";
    const std::string copy = "AdditiveDraw200x285/memcpy";

    benchmark::RegisterBenchmark(ours1.c_str(), Ours, OursCase{true, KernelWidth::Widest, false});
    benchmark::RegisterBenchmark(pix1.c_str(), Pixman, true);
    benchmark::RegisterBenchmark(ours255.c_str(), Ours, OursCase{false, KernelWidth::Widest, false});
    benchmark::RegisterBenchmark(pix255.c_str(), Pixman, false);
    benchmark::RegisterBenchmark(sse1.c_str(), Ours, OursCase{true, KernelWidth::Sse2, false});
    benchmark::RegisterBenchmark(sse255.c_str(), Ours, OursCase{false, KernelWidth::Sse2, false});
    benchmark::RegisterBenchmark(black1.c_str(), Ours, OursCase{true, KernelWidth::Widest, true});
    benchmark::RegisterBenchmark(blackSse1.c_str(), Ours, OursCase{true, KernelWidth::Sse2, true});
    benchmark::RegisterBenchmark(copy.c_str(), Memcpy);

    AddRatio("additive draw 1..254: ours / pixman", ours1, pix1);
    AddRatio("additive draw 255: ours / pixman", ours255, pix255);
    AddRatio("additive draw 1..254, SSE2 kernel: ours / pixman", sse1, pix1);
    AddRatio("additive draw 255, SSE2 kernel: ours / pixman", sse255, pix255);
    AddRatio("additive draw 1..254 onto black / onto the frame", black1, ours1);
    AddRatio("additive draw 1..254 onto black, SSE2 kernel / onto the frame", blackSse1, sse1);
    AddRatio("additive draw 1..254: ours / memcpy", ours1, copy);
    AddRatio("additive draw 255: ours / memcpy", ours255, copy);
}

}  // namespace ravelmoor::bench
