// One whole frame as the show draws it: clear to black, then a picture set
// mid cross-fade (both pictures added, at 128 and 127) with its caption. The
// frame has to be cleared every tick anyway, so a memset of the frame's bytes
// is the cost the tick is measured against.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "gfx/draw.h"
#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "ratio_report.h"
#include "saver/picture_set.h"

namespace ravelmoor::bench {
namespace {

constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 285;

// Stands in for the platform's text engine, which the core does not link
// against. Text is measured with a fixed advance per character, and every
// character but a blank is written as a filled box of glyph size straight
// into the surface's memory, so writing a caption costs about what real
// (unhinted, unantialiased) glyph writing costs; nothing here is meant to
// look like letters.
class BoxGlyphCanvas : public TextCanvas {
public:
    static constexpr int kAdvance = 9;
    static constexpr int kGlyphWidth = 7;
    static constexpr int kGlyphHeight = 12;
    static constexpr int kLineHeight = 16;

    void Begin(Surface& surface) override { surface_ = &surface; }
    void End() override { surface_ = nullptr; }
    void SetBrushClear(bool clear) override { brushClear_ = clear; }
    void SetFont(const FontSpec&) override {}
    void SetFontColour(ColourRef colour) override { colour_ = PixelFromColourRef(colour); }

    int TextWidth(std::string_view text) override { return static_cast<int>(text.size()) * kAdvance; }
    int TextHeight(std::string_view) override { return kLineHeight; }

    void TextOutAt(int x, int y, std::string_view text) override {
        if (surface_ == nullptr) return;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int left = x + static_cast<int>(i) * kAdvance;
            if (!brushClear_) FillBox(left, y, kAdvance, kLineHeight, kBlackPixel);
            if (text[i] != ' ') FillBox(left, y + (kLineHeight - kGlyphHeight), kGlyphWidth, kGlyphHeight, colour_);
        }
    }

private:
    void FillBox(int left, int top, int width, int height, Pixel colour) {
        const int x0 = std::max(left, 0);
        const int y0 = std::max(top, 0);
        const int x1 = std::min(left + width, surface_->Width());
        const int y1 = std::min(top + height, surface_->Height());
        for (int y = y0; y < y1; ++y) {
            Pixel* row = surface_->Row(y);
            for (int x = x0; x < x1; ++x) row[x] = colour;
        }
    }

    Surface* surface_ = nullptr;
    bool brushClear_ = true;
    Pixel colour_ = kBlackPixel;
};

PictureItem RandomPicture(std::uint32_t seed) {
    std::mt19937 engine(seed);
    Picture picture;
    picture.width = kPictureWidth;
    picture.height = kPictureHeight;
    picture.bitsPerPixel = 32;
    picture.pixels.resize(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
    for (Pixel& p : picture.pixels) p = kOpaque | (engine() & 0x00FFFFFFu);
    PictureItem item;
    item.picture = std::move(picture);
    return item;
}

std::int64_t FrameBytes(int width, int height) {
    return static_cast<std::int64_t>(width) * height * static_cast<std::int64_t>(sizeof(Pixel));
}

void FrameTick(benchmark::State& state, int width, int height, bool clearOnlyDrawn) {
    ImageList list;
    list.items.push_back(RandomPicture(1));
    list.items.push_back(RandomPicture(2));
    PictureSet set(
        list,
        "The old mill at Ravelmoor, seen from the footbridge one morning late in October, "
        "when the mist had not yet lifted from the water and the wheel had stood still for "
        "as long as anyone in the village could remember; the miller's house is on the left.",
        /*captionAtFoot=*/false);
    set.Activate(width / 5, height / 6);
    // Into the cross-fade, half way: both pictures and the caption at full.
    const ShowSpeed speed = ShowSpeed::FromSetting(10);
    while (!(set.State() == PictureSetState::CrossFade && set.Alpha() <= 130)) set.Advance(speed);

    Surface surface(width, height);
    BoxGlyphCanvas canvas;
    for (auto _ : state) {
        // The saver's tick clears only what the last frame drew; the whole
        // clear is kept beside it as the plain form of the same frame.
        if (clearOnlyDrawn) {
            ClearDrawn(surface, kBlackPixel);
        } else {
            Fill(surface, kBlackPixel);
            surface.ForgetDrawn();
        }
        set.Draw(surface, canvas);
        benchmark::DoNotOptimize(surface.Pixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes(width, height));
}

void FrameMemset(benchmark::State& state, int width, int height) {
    Surface surface(width, height);
    const auto bytes = static_cast<std::size_t>(FrameBytes(width, height));
    for (auto _ : state) {
        std::memset(surface.Pixels(), 0, bytes);
        benchmark::DoNotOptimize(surface.Pixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes(width, height));
}

}  // namespace

void RegisterFrameTickBenchmarks() {
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{1920, 1080}, Size{3840, 2160}}) {
        const std::string suffix = std::to_string(size.width) + "x" + std::to_string(size.height);
        const std::string tick = "FrameTick/crossfade_with_caption/" + suffix;
        const std::string wholeClear = "FrameTick/crossfade_with_caption_whole_clear/" + suffix;
        const std::string memset = "FrameTick/memset/" + suffix;
        benchmark::RegisterBenchmark(tick.c_str(), FrameTick, size.width, size.height, true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(wholeClear.c_str(), FrameTick, size.width, size.height, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(memset.c_str(), FrameMemset, size.width, size.height)
            ->Unit(benchmark::kMicrosecond);
        AddRatio("frame tick " + suffix + ": tick / memset", tick, memset);
        AddRatio("frame tick " + suffix + ", whole clear: tick / memset", wholeClear, memset);
    }
}

}  // namespace ravelmoor::bench
