// One whole frame as the saver draws it: a picture set mid cross-fade (both
// pictures added, at 130 and 125) with its caption, onto black. Drawn whole,
// the frame is cleared every tick, so a memset of the frame's bytes is the
// cost the tick is measured against.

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
#include "saver/frame_painter.h"
#include "saver/picture_set.h"
#include "saver/placement_random.h"
#include "saver/show.h"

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

    int TextWidth(std::string_view text) override {
        return static_cast<int>(text.size()) * kAdvance;
    }
    int TextHeight(std::string_view) override { return kLineHeight; }

    void TextOutAt(int x, int y, std::string_view text) override {
        if (surface_ == nullptr) return;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int left = x + static_cast<int>(i) * kAdvance;
            if (!brushClear_) FillBox(left, y, kAdvance, kLineHeight, kBlackPixel);
            if (text[i] != ' ')
                FillBox(left, y + (kLineHeight - kGlyphHeight), kGlyphWidth, kGlyphHeight, colour_);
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

// A show whose second set is half way through its cross-fade, both pictures
// and the caption at full, on a screen of that size.
struct CrossFadeShow {
    ShowContent content;
    FixedSeedRandom random{7};
    Show show;

    CrossFadeShow(int width, int height)
        : content(Content()),
          show(content, ShowSpeed::FromSetting(10), random,
               ScreenGeometry::FullScreen(width, height)) {
        show.Start();
        Surface scratch(width, height);
        BoxGlyphCanvas canvas;
        while (!(show.CurrentIndex() == 1 && show.Current().State() == PictureSetState::CrossFade &&
                 show.Current().Alpha() <= 130)) {
            show.Step(scratch, canvas);
        }
    }

    static ShowContent Content() {
        ShowContent c;
        for (std::size_t set = 0; set < c.sets.size(); ++set) {
            c.sets[set].items.push_back(RandomPicture(static_cast<std::uint32_t>(2 * set + 1)));
            if (set > 0)
                c.sets[set].items.push_back(RandomPicture(static_cast<std::uint32_t>(2 * set + 2)));
            c.captions[set] =
                "The old mill at Ravelmoor, seen from the footbridge one morning late in October, "
                "when the mist had not yet lifted from the water and the wheel had stood still for "
                "as long as anyone in the village could remember; the miller's house is on the "
                "left.";
        }
        c.background.items.push_back(RandomPicture(99));
        return c;
    }
};

void FrameTick(benchmark::State& state, int width, int height, bool asTheSaverDoes) {
    CrossFadeShow cross(width, height);
    Surface surface(width, height);
    BoxGlyphCanvas canvas;
    FramePainter painter;
    for (auto _ : state) {
        // The saver's tick clears only what the next frame leaves uncovered
        // and copies its caption lines; the whole clear and the plain draw
        // are kept beside it as the literal form of the same frame.
        if (asTheSaverDoes) {
            painter.Paint(cross.show, surface, canvas);
        } else {
            Fill(surface, kBlackPixel);
            surface.ForgetDrawn();
            cross.show.Draw(surface, canvas);
        }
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
