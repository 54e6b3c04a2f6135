#include "saver/line_prints.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace ravelmoor {
namespace {

// Far more than the show's captions have lines; only endless distinct
// lines would reach it.
constexpr std::size_t kMostLines = 256;
// Levels of ink are numbered in 16 bits.
constexpr std::size_t kMostLevels = 65536;

// A line drawn over black on a surface of its own, the text's corner at
// (margin, margin): a line height of room on every side, where glyphs
// reach a few pixels past their advance at most.
struct Drawing {
    Surface surface;
    int margin = 0;
};

Drawing DrawOverBlack(TextCanvas& canvas, const FontSpec& font, std::string_view text,
                      ColourRef colour) {
    const int lineHeight = std::max(1, canvas.TextHeight("Ag"));
    const int margin = lineHeight;
    Drawing d{Surface(std::max(0, canvas.TextWidth(text)) + 2 * margin, lineHeight + 2 * margin),
              margin};
    canvas.Begin(d.surface);
    struct EndCanvas {
        TextCanvas& canvas;
        ~EndCanvas() { canvas.End(); }
    } end{canvas};
    canvas.SetBrushClear(true);
    canvas.SetFont(font);
    canvas.SetFontColour(colour);
    canvas.TextOutAt(margin, margin, text);
    return d;
}

// The smallest rectangle that holds every pixel the drawing lit; empty
// when it lit none.
PixelRect LitArea(const Surface& s) {
    int x0 = s.Width(), y0 = s.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < s.Height(); ++y) {
        const Pixel* row = s.Row(y);
        for (int x = 0; x < s.Width(); ++x) {
            if (row[x] == kBlackPixel) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<Pixel> Crop(const Surface& s, const PixelRect& r) {
    std::vector<Pixel> pixels;
    pixels.reserve(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    for (int y = r.top; y < r.Bottom(); ++y) {
        pixels.insert(pixels.end(), s.Row(y) + r.left, s.Row(y) + r.Right());
    }
    return pixels;
}

}  // namespace

void LinePrints::Print::WriteAt(Surface& surface, int x, int y) const {
    const int left = x + area.left;
    const int top = y + area.top;
    const std::size_t rowBytes = static_cast<std::size_t>(area.width) * sizeof(Pixel);
    for (int row = 0; row < area.height; ++row) {
        std::memcpy(surface.Row(top + row) + left,
                    pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(area.width),
                    rowBytes);
    }
    surface.NoteDrawn(left, top, area.width, area.height);
}

LinePrints::LinePrints(FontSpec font) : font_(std::move(font)) {}
LinePrints::~LinePrints() = default;

void LinePrints::Forget() { lines_.clear(); }

LinePrints::Line& LinePrints::Find(TextCanvas& canvas, std::string_view text) {
    if (auto found = lines_.find(text); found != lines_.end()) return *found->second;
    auto line = std::make_unique<Line>();

    const Drawing gold = DrawOverBlack(canvas, font_, text, kGold);
    const PixelRect lit = LitArea(gold.surface);
    const bool inside = !lit.IsEmpty() && lit.left > 0 && lit.top > 0 &&
                        lit.Right() < gold.surface.Width() && lit.Bottom() < gold.surface.Height();
    if (inside) {
        line->printable = true;
        line->area = {lit.left - gold.margin, lit.top - gold.margin, lit.width, lit.height};
        std::vector<Pixel> pixels = Crop(gold.surface, lit);
        std::unordered_map<Pixel, std::uint16_t> levelOf;
        std::vector<Pixel> values;
        line->levels.reserve(pixels.size());
        for (const Pixel p : pixels) {
            auto [it, added] = levelOf.try_emplace(p, static_cast<std::uint16_t>(values.size()));
            if (added) {
                if (values.size() == kMostLevels) break;
                values.push_back(p);
            }
            line->levels.push_back(it->second);
        }
        if (line->levels.size() == pixels.size()) {
            line->levelCount = values.size();
            line->values.emplace(kGold, std::move(values));
        } else {
            line->levels.clear();
        }
        line->copies.emplace(kGold, std::move(pixels));
    }
    return *lines_.emplace(std::string(text), std::move(line)).first->second;
}

// Takes in the print of a new colour: pixels that had one level but differ
// in this colour get levels of their own, so that a level stands for one
// value in every colour printed so far, the new one too. A frame of a caption
// in any of these colours is then its levels looked up in that colour's
// values. Where the levels would outgrow their numbering, the colour's print
// is kept whole instead.
void LinePrints::Learn(Line& line, ColourRef colour, const std::vector<Pixel>& pixels) {
    std::map<std::pair<std::uint16_t, Pixel>, std::uint16_t> split;
    std::vector<std::uint16_t> parent;
    std::vector<Pixel> values;
    std::vector<std::uint16_t> levels(line.levels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const auto [it, added] = split.try_emplace({line.levels[i], pixels[i]},
                                                   static_cast<std::uint16_t>(values.size()));
        if (added) {
            if (values.size() == kMostLevels) return;
            parent.push_back(line.levels[i]);
            values.push_back(pixels[i]);
        }
        levels[i] = it->second;
    }
    for (auto& [known, old] : line.values) {
        std::vector<Pixel> refined(values.size());
        for (std::size_t level = 0; level < refined.size(); ++level)
            refined[level] = old[parent[level]];
        old = std::move(refined);
    }
    line.values.emplace(colour, std::move(values));
    line.levels = std::move(levels);
    line.levelCount = parent.size();
}

std::optional<LinePrints::Print> LinePrints::Get(TextCanvas& canvas, std::string_view text,
                                                 ColourRef colour) {
    Line& line = Find(canvas, text);
    if (!line.printable || line.unprintable.contains(colour)) return std::nullopt;
    auto copy = line.copies.find(colour);
    if (copy == line.copies.end()) {
        if (auto v = line.values.find(colour); v != line.values.end()) {
            std::vector<Pixel> pixels(line.levels.size());
            for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = v->second[line.levels[i]];
            copy = line.copies.emplace(colour, std::move(pixels)).first;
        } else {
            const Drawing d = DrawOverBlack(canvas, font_, text, colour);
            const PixelRect lit = LitArea(d.surface);
            const PixelRect area = {line.area.left + d.margin, line.area.top + d.margin,
                                    line.area.width, line.area.height};
            if (!lit.IsEmpty() && !Contains(area, lit)) {
                line.unprintable.insert(colour);
                return std::nullopt;
            }
            std::vector<Pixel> pixels = Crop(d.surface, area);
            if (!line.levels.empty()) Learn(line, colour, pixels);
            copy = line.copies.emplace(colour, std::move(pixels)).first;
        }
    }
    return Print{line.area, copy->second.data()};
}

void LinePrints::KeepCopiesOf(const std::vector<std::string>& keep) {
    const auto kept = [&keep](const std::string& text) {
        return std::find(keep.begin(), keep.end(), text) != keep.end();
    };
    if (lines_.size() > kMostLines) std::erase_if(lines_, [&](auto& l) { return !kept(l.first); });
    for (auto& [text, line] : lines_) {
        if (kept(text)) continue;
        for (auto it = line->copies.begin(); it != line->copies.end();) {
            it = line->values.contains(it->first) ? line->copies.erase(it) : std::next(it);
        }
    }
}

std::size_t LinePrints::Bytes() const {
    std::size_t bytes = 0;
    for (const auto& [text, line] : lines_) {
        bytes += line->levels.size() * sizeof(std::uint16_t);
        for (const auto& [colour, values] : line->values) bytes += values.size() * sizeof(Pixel);
        for (const auto& [colour, pixels] : line->copies) bytes += pixels.size() * sizeof(Pixel);
    }
    return bytes;
}

}  // namespace ravelmoor
