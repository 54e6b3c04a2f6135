#include "saver/line_prints.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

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
        const Pixel* end = row + s.Width();
        const Pixel* first = std::find_if(row, end, [](Pixel p) { return p != kBlackPixel; });
        if (first == end) continue;
        const Pixel* last = end - 1;
        while (*last == kBlackPixel) --last;
        x0 = std::min(x0, static_cast<int>(first - row));
        x1 = std::max(x1, static_cast<int>(last - row));
        y0 = std::min(y0, y);
        y1 = y;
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
    if (WritesWhole()) {
        const std::size_t rowBytes = static_cast<std::size_t>(area.width) * sizeof(Pixel);
        for (int row = 0; row < area.height; ++row) {
            std::memcpy(
                surface.Row(top + row) + left,
                pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(area.width),
                rowBytes);
        }
    } else {
        const std::uint16_t* level = inkLevels->data();
        for (const InkRun& run : *ink) {
            Pixel* dest = surface.Row(top + run.row) + left + run.column;
            for (int i = 0; i < run.length; ++i) dest[i] = values[*level++];
        }
    }
    surface.NoteDrawn(left, top, area.width, area.height);
}

LinePrints::LinePrints(FontSpec font) : font_(std::move(font)) {}
LinePrints::~LinePrints() = default;

void LinePrints::Forget() { lines_.clear(); }

LinePrints::Line& LinePrints::Find(TextCanvas& canvas, std::string_view text) {
    if (auto found = lines_.find(text); found != lines_.end()) return *found->second;
    if (lines_.size() >= kMostLines) lines_.clear();
    auto line = std::make_unique<Line>();

    const Drawing gold = DrawOverBlack(canvas, font_, text, kGold);
    const PixelRect lit = LitArea(gold.surface);
    const bool inside = !lit.IsEmpty() && lit.left > 0 && lit.top > 0 &&
                        lit.Right() < gold.surface.Width() && lit.Bottom() < gold.surface.Height();
    if (inside && lit.width <= UINT16_MAX && lit.height <= UINT16_MAX) {
        line->printable = true;
        line->area = {lit.left - gold.margin, lit.top - gold.margin, lit.width, lit.height};
        std::vector<Pixel> pixels = Crop(gold.surface, lit);
        // Every pixel starts on one level; the gold splits them.
        line->levels.assign(pixels.size(), 0);
        line->levelCount = 1;
        Learn(*line, kGold, pixels);
        line->whole.emplace(kGold, std::move(pixels));
    }
    return *lines_.emplace(std::string(text), std::move(line)).first->second;
}

// Takes in the print of a new colour: pixels that had one level but differ
// in this colour get levels of their own, so that a level stands for one
// value in every colour printed so far, the new one too. False, and nothing
// changed, where the levels would outgrow their numbering.
bool LinePrints::Learn(Line& line, ColourRef colour, const std::vector<Pixel>& pixels) {
    // The values each old level takes in this colour, and the new level of
    // each: a level splits into one or two as a rule.
    std::vector<std::vector<std::pair<Pixel, std::uint16_t>>> splits(line.levelCount);
    std::vector<std::uint16_t> parent;
    std::vector<Pixel> values;
    std::vector<std::uint16_t> levels(line.levels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        auto& known = splits[line.levels[i]];
        auto found = std::find_if(known.begin(), known.end(),
                                  [&](const auto& v) { return v.first == pixels[i]; });
        if (found == known.end()) {
            if (values.size() == kMostLevels) return false;
            known.push_back({pixels[i], static_cast<std::uint16_t>(values.size())});
            parent.push_back(line.levels[i]);
            values.push_back(pixels[i]);
            found = known.end() - 1;
        }
        levels[i] = found->second;
    }
    for (auto& [known, old] : line.values) {
        std::vector<Pixel> refined(values.size());
        for (std::size_t level = 0; level < refined.size(); ++level) {
            refined[level] = old[parent[level]];
        }
        old = std::move(refined);
    }
    line.values[colour] = std::move(values);
    line.levels = std::move(levels);
    line.levelCount = parent.size();
    FindInk(line);
    return true;
}

// The runs of pixels whose level some colour inks.
void LinePrints::FindInk(Line& line) {
    std::vector<bool> inked(line.levelCount, false);
    for (const auto& [colour, values] : line.values) {
        for (std::size_t level = 0; level < values.size(); ++level) {
            inked[level] = inked[level] || values[level] != kBlackPixel;
        }
    }
    line.ink.clear();
    line.inkLevels.clear();
    const int width = line.area.width;
    for (int row = 0; row < line.area.height; ++row) {
        const std::uint16_t* levels =
            line.levels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int column = 0; column < width;) {
            if (!inked[levels[column]]) {
                ++column;
                continue;
            }
            InkRun run{static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column), 0};
            while (column < width && inked[levels[column]]) {
                line.inkLevels.push_back(levels[column++]);
                ++run.length;
            }
            line.ink.push_back(run);
        }
    }
}

std::optional<LinePrints::Print> LinePrints::Get(TextCanvas& canvas, std::string_view text,
                                                 ColourRef colour) {
    Line& line = Find(canvas, text);
    if (!line.printable || line.unprintable.contains(colour)) return std::nullopt;
    if (auto whole = line.whole.find(colour); whole != line.whole.end()) {
        return Print{line.area, whole->second.data(), nullptr, nullptr, nullptr};
    }
    auto values = line.values.find(colour);
    if (values == line.values.end()) {
        const Drawing d = DrawOverBlack(canvas, font_, text, colour);
        const PixelRect lit = LitArea(d.surface);
        const PixelRect area = {line.area.left + d.margin, line.area.top + d.margin,
                                line.area.width, line.area.height};
        if (!lit.IsEmpty() && !Contains(area, lit)) {
            line.unprintable.insert(colour);
            return std::nullopt;
        }
        std::vector<Pixel> pixels = Crop(d.surface, area);
        if (!Learn(line, colour, pixels)) {
            const auto& kept = line.whole.emplace(colour, std::move(pixels)).first->second;
            return Print{line.area, kept.data(), nullptr, nullptr, nullptr};
        }
        values = line.values.find(colour);
    }
    return Print{line.area, nullptr, &line.ink, &line.inkLevels, values->second.data()};
}

std::size_t LinePrints::Bytes() const {
    std::size_t bytes = 0;
    for (const auto& [text, line] : lines_) {
        bytes += (line->levels.size() + line->inkLevels.size()) * sizeof(std::uint16_t);
        bytes += line->ink.size() * sizeof(InkRun);
        for (const auto& [colour, values] : line->values) bytes += values.size() * sizeof(Pixel);
        for (const auto& [colour, pixels] : line->whole) bytes += pixels.size() * sizeof(Pixel);
    }
    return bytes;
}

}  // namespace ravelmoor
