#include "saver/line_prints.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "gfx/draw.h"
#include "saver/caption_canvas.h"

namespace ravelmoor {
namespace {

// Levels of ink are numbered in 16 bits.
constexpr std::size_t kMostLevels = 65536;

// A line drawn over black on a surface of its own, the text's corner at
// (margin, margin): half a line height of room on every side, where glyphs
// reach a few pixels past their advance at most (a line that reaches the
// edge is not printed). The surface is a view of `memory`, which one line's
// drawing after another reuses.
struct Drawing {
    Surface surface;
    int margin = 0;
};

Drawing DrawOverBlack(TextCanvas& canvas, const FontSpec& font, std::string_view text,
                      ColourRef colour, std::vector<Pixel>& memory) {
    const int lineHeight = std::max(1, canvas.TextHeight("Ag"));
    const int margin = std::max(4, lineHeight / 2);
    const int width = std::max(0, canvas.TextWidth(text)) + 2 * margin;
    const int height = lineHeight + 2 * margin;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (memory.size() < size) memory.resize(size);
    Drawing d{Surface::View(memory.data(), width, height, width), margin};
    Fill(d.surface, kBlackPixel);
    const CaptionCanvas caption(canvas, d.surface, font, colour);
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

// Numbers the distinct values of `pixels` in the order they first come:
// the number of each pixel's value, and in `values` the value of each
// number. A print holds a few hundred values at most as a rule, which an
// open table of twice as many slots finds at once.
std::vector<std::uint16_t> LevelsOfValues(const std::vector<Pixel>& pixels,
                                          std::vector<Pixel>& values) {
    std::vector<std::uint16_t> levels(pixels.size());
    int bits = 10;
    std::vector<std::int32_t> slot(std::size_t{1} << bits, -1);  // a number, or -1: empty
    // Fibonacci hashing: the high bits of the product mix every byte.
    const auto place = [&](Pixel p) -> std::int32_t& {
        const std::size_t mask = slot.size() - 1;
        std::size_t at = static_cast<std::uint32_t>(p * 2654435769u) >> (32 - bits);
        while (slot[at] >= 0 && values[static_cast<std::size_t>(slot[at])] != p) {
            at = (at + 1) & mask;
        }
        return slot[at];
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::int32_t* number = &place(pixels[i]);
        if (*number < 0) {
            *number = static_cast<std::int32_t>(values.size());
            values.push_back(pixels[i]);
            if (values.size() > kMostLevels) return {};
            if (values.size() * 2 > slot.size()) {
                ++bits;
                slot.assign(std::size_t{1} << bits, -1);
                for (std::size_t v = 0; v < values.size(); ++v) {
                    place(values[v]) = static_cast<std::int32_t>(v);
                }
                number = &place(pixels[i]);
            }
        }
        levels[i] = static_cast<std::uint16_t>(*number);
    }
    return levels;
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
    auto line = std::make_unique<Line>();

    const Drawing gold = DrawOverBlack(canvas, font_, text, kGold, scratch_);
    const PixelRect lit = LitArea(gold.surface);
    const bool inside = !lit.IsEmpty() && lit.left > 0 && lit.top > 0 &&
                        lit.Right() < gold.surface.Width() && lit.Bottom() < gold.surface.Height();
    if (inside && lit.width <= UINT16_MAX && lit.height <= UINT16_MAX) {
        line->printable = true;
        line->area = {lit.left - gold.margin, lit.top - gold.margin, lit.width, lit.height};
        std::vector<Pixel> pixels = Crop(gold.surface, lit);
        // A level for each value of the gold; other colours split them.
        std::vector<Pixel> values;
        line->levels = LevelsOfValues(pixels, values);
        if (!line->levels.empty()) {
            line->levelCount = values.size();
            line->values.emplace(kGold, std::move(values));
            FindInk(*line);
        }
        // Else there are too many values to number: every colour is kept whole.
        line->whole.emplace(kGold, std::move(pixels));
    }
    return *lines_.emplace(std::string(text), std::move(line)).first->second;
}

// Takes in the print of a new colour: pixels that had one level but differ
// in this colour get a level of their own (the first value met keeps the
// old level), so that a level stands for one value in every colour printed
// so far, the new one too. False, and nothing changed, where the levels
// would outgrow their numbering.
bool LinePrints::Learn(Line& line, ColourRef colour, const std::vector<Pixel>& pixels) {
    const std::size_t known = line.levelCount;
    std::vector<Pixel> values(known, kBlackPixel);
    std::vector<std::uint8_t> seen(known, 0);
    // The levels split off, by the level and value they came from.
    std::map<std::pair<std::uint16_t, Pixel>, std::uint16_t> splits;
    std::vector<std::uint16_t> parents;
    bool overflow = false;
    const auto take = [&](std::size_t i) {
        const std::uint16_t level = line.levels[i];
        const Pixel p = pixels[i];
        if (!seen[level]) {
            seen[level] = 1;
            values[level] = p;
            return;
        }
        if (values[level] == p) return;
        auto [it, added] = splits.try_emplace({level, p}, 0);
        if (added) {
            if (known + parents.size() == kMostLevels) {
                overflow = true;
                return;
            }
            it->second = static_cast<std::uint16_t>(known + parents.size());
            parents.push_back(level);
            values.push_back(p);
        }
        line.levels[i] = it->second;
    };
    // Where no colour before it inked, a colour as a rule leaves black, and
    // those pixels are only checked: their levels (which no colour inks)
    // stay black. Only where it does ink a new pixel are all taken in.
    const auto black = [&](std::size_t from, std::size_t to) {
        return std::all_of(pixels.begin() + static_cast<std::ptrdiff_t>(from),
                           pixels.begin() + static_cast<std::ptrdiff_t>(to),
                           [](Pixel p) { return p == kBlackPixel; });
    };
    const std::size_t width = static_cast<std::size_t>(line.area.width);
    bool newInk = false;
    std::size_t after = 0;  // the pixel after the last run
    for (const InkRun& run : line.ink) {
        const std::size_t start = run.row * width + run.column;
        newInk = newInk || !black(after, start);
        after = start + run.length;
    }
    newInk = newInk || !black(after, pixels.size());
    if (newInk) {
        for (std::size_t i = 0; i < pixels.size() && !overflow; ++i) take(i);
    } else {
        for (const InkRun& run : line.ink) {
            const std::size_t start = run.row * width + run.column;
            for (std::size_t i = start; i < start + run.length && !overflow; ++i) take(i);
        }
    }
    if (overflow) {
        // Back to the levels as they were: this colour is kept whole.
        for (std::uint16_t& level : line.levels) {
            if (level >= known) level = parents[level - known];
        }
        return false;
    }
    // The colours known before give a level split off the value of the
    // level it came from.
    for (auto& [before, table] : line.values) {
        for (const std::uint16_t parent : parents) table.push_back(table[parent]);
    }
    line.levelCount = values.size();
    line.values[colour] = std::move(values);
    if (!parents.empty() || newInk) FindInk(line);
    return true;
}

// The runs of pixels whose level some colour inks, and their levels.
void LinePrints::FindInk(Line& line) {
    line.inked.resize(line.levelCount, 0);
    for (const auto& [colour, values] : line.values) {
        for (std::size_t level = 0; level < values.size(); ++level) {
            if (values[level] != kBlackPixel) line.inked[level] = 1;
        }
    }
    line.ink.clear();
    line.inkLevels.clear();
    const int width = line.area.width;
    for (int row = 0; row < line.area.height; ++row) {
        const std::uint16_t* levels =
            line.levels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int column = 0; column < width;) {
            if (!line.inked[levels[column]]) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < width && line.inked[levels[column]]) ++column;
            line.ink.push_back({static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(start),
                                static_cast<std::uint16_t>(column - start)});
            line.inkLevels.insert(line.inkLevels.end(), levels + start, levels + column);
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
        const Drawing d = DrawOverBlack(canvas, font_, text, colour, scratch_);
        const PixelRect lit = LitArea(d.surface);
        const PixelRect area = {line.area.left + d.margin, line.area.top + d.margin,
                                line.area.width, line.area.height};
        if (!lit.IsEmpty() && !Contains(area, lit)) {
            line.unprintable.insert(colour);
            return std::nullopt;
        }
        std::vector<Pixel> pixels = Crop(d.surface, area);
        if (line.levels.empty() || !Learn(line, colour, pixels)) {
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
