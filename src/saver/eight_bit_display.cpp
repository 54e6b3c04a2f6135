#include "saver/eight_bit_display.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "saver/caption_canvas.h"
#include "saver/show.h"

namespace ravelmoor {
namespace {

// The colours Windows keeps in every palette of a 256-colour display.
struct StaticColour {
    int index;
    Pixel colour;
};
constexpr StaticColour kStaticColours[] = {
    {0, MakePixel(0, 0, 0)},         {1, MakePixel(128, 0, 0)},       {2, MakePixel(0, 128, 0)},
    {3, MakePixel(128, 128, 0)},     {4, MakePixel(0, 0, 128)},       {5, MakePixel(128, 0, 128)},
    {6, MakePixel(0, 128, 128)},     {7, MakePixel(192, 192, 192)},   {8, MakePixel(192, 220, 192)},
    {9, MakePixel(166, 202, 240)},   {246, MakePixel(255, 251, 240)}, {247, MakePixel(160, 160, 164)},
    {248, MakePixel(128, 128, 128)}, {249, MakePixel(255, 0, 0)},     {250, MakePixel(0, 255, 0)},
    {251, MakePixel(255, 255, 0)},   {252, MakePixel(0, 0, 255)},     {253, MakePixel(255, 0, 255)},
    {254, MakePixel(0, 255, 255)},   {255, MakePixel(255, 255, 255)},
};

int Channel(Pixel p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

}  // namespace

IndexedSurface::IndexedSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

void IndexedSurface::Fill(std::uint8_t index) { std::fill(pixels_.begin(), pixels_.end(), index); }

void CopyIndices(IndexedSurface& surface, int left, int top, const PictureItem& item,
                 int intensity) {
    if (intensity <= 0 || surface.IsEmpty() || !item.picture) return;
    const Picture& p = *item.picture;
    if (!p.IsIndexed() || p.width <= 0 || p.height <= 0) return;
    // 64-bit bounds keep far-off positions from wrapping around.
    const long long x0 = std::max<long long>(left, 0);
    const long long y0 = std::max<long long>(top, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(left) + p.width, surface.Width());
    const long long y1 = std::min<long long>(static_cast<long long>(top) + p.height, surface.Height());
    if (x1 <= x0 || y1 <= y0) return;
    const bool keyed = item.transparent;
    const Pixel key = RgbOf(PixelFromColourRef(item.transparentColour));
    for (long long y = y0; y < y1; ++y) {
        const std::size_t sourceRow = static_cast<std::size_t>(y - top) * static_cast<std::size_t>(p.width);
        std::uint8_t* dest = surface.Row(static_cast<int>(y));
        for (long long x = x0; x < x1; ++x) {
            const std::size_t at = sourceRow + static_cast<std::size_t>(x - left);
            if (keyed && RgbOf(p.pixels[at]) == key) continue;
            dest[x] = p.indices[at];
        }
    }
}

DisplayPalette PaletteFor(const ColourTable& table) {
    DisplayPalette palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        palette[i] = MakePixel(table[i].red, table[i].green, table[i].blue);
    }
    for (const StaticColour& fixed : kStaticColours) {
        palette[static_cast<std::size_t>(fixed.index)] = fixed.colour;
    }
    return palette;
}

ColourRef NearestPaletteColour(const DisplayPalette& palette, ColourRef wanted) {
    const Pixel target = PixelFromColourRef(wanted);
    long best = std::numeric_limits<long>::max();
    Pixel chosen = palette[0];
    for (const Pixel entry : palette) {
        long distance = 0;
        for (int shift : {0, 8, 16}) {
            const long d = Channel(entry, shift) - Channel(target, shift);
            distance += d * d;
        }
        if (distance < best) {
            best = distance;
            chosen = entry;
        }
    }
    return MakeColourRef(Channel(chosen, 16), Channel(chosen, 8), Channel(chosen, 0));
}

void EightBitFrame::Draw(const Show& show, TextCanvas& canvas, Surface& out) {
    const ShowLook look = show.Look();
    indices_.Fill(0);
    if (look.backgroundShown) {
        CopyIndices(indices_, look.backgroundLeft, 10, show.Background().items[0]);
    }
    const PictureSet& set = show.Current();
    for (int i = 0; i < look.pictures.layerCount; ++i) {
        const PictureLayer& layer = look.pictures.layers[static_cast<std::size_t>(i)];
        CopyIndices(indices_, look.left, look.top,
                    set.Images().items[static_cast<std::size_t>(layer.item)], layer.intensity);
    }

    const DisplayPalette palette = PaletteFor(show.Display().current);
    const int width = std::min(out.Width(), indices_.Width());
    const int height = std::min(out.Height(), indices_.Height());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = indices_.Row(y);
        Pixel* dest = out.Row(y);
        for (int x = 0; x < width; ++x) dest[x] = palette[source[x]];
    }
    out.MarkAnythingAnywhere();

    if (!look.pictures.captionShown) return;
    out.ForgetDrawn();
    {
        const CaptionCanvas caption(canvas, out, CaptionFont(),
                                    NearestPaletteColour(palette, look.pictures.captionColour));
        set.DrawCaption(out, canvas);
    }
    // A text engine smooths the letters' edges with colours between the
    // text's and the ground's; a 256-colour display can only show the
    // palette's, so each of those becomes its nearest palette colour.
    std::unordered_map<Pixel, Pixel> nearest;
    for (const PixelRect& r : out.Drawn()) {
        for (int y = r.top; y < r.top + r.height; ++y) {
            Pixel* row = out.Row(y);
            for (int x = r.left; x < r.left + r.width; ++x) {
                auto [it, added] = nearest.try_emplace(row[x], 0);
                if (added) {
                    const Pixel p = row[x];
                    it->second = PixelFromColourRef(NearestPaletteColour(
                        palette, MakeColourRef(Channel(p, 16), Channel(p, 8), Channel(p, 0))));
                }
                row[x] = it->second;
            }
        }
    }
}

}  // namespace ravelmoor
