#include "saver/colour_table.h"

#include <bitset>

namespace ravelmoor {
namespace {

struct FixedColour {
    int index;
    PaletteEntry colour;
};

constexpr FixedColour kFixedColours[] = {
    {0, MakePaletteEntry(0, 0, 0)},         {1, MakePaletteEntry(128, 0, 0)},
    {2, MakePaletteEntry(0, 128, 0)},       {3, MakePaletteEntry(128, 128, 0)},
    {4, MakePaletteEntry(0, 0, 128)},       {5, MakePaletteEntry(128, 0, 128)},
    {6, MakePaletteEntry(0, 128, 128)},     {7, MakePaletteEntry(192, 192, 192)},
    {248, MakePaletteEntry(128, 128, 128)}, {249, MakePaletteEntry(255, 0, 0)},
    {250, MakePaletteEntry(0, 255, 0)},     {251, MakePaletteEntry(255, 255, 0)},
    {252, MakePaletteEntry(0, 0, 255)},     {253, MakePaletteEntry(255, 0, 255)},
    {254, MakePaletteEntry(0, 255, 255)},   {255, MakePaletteEntry(255, 255, 255)},
};

}  // namespace

void BuildColourTable(ImageList& list) {
    ColourTable& table = list.colourTable;
    table.fill(PaletteEntry{});
    std::bitset<256> used;
    int count = 0;
    for (const FixedColour& fixed : kFixedColours) {
        table[fixed.index] = fixed.colour;
        used.set(fixed.index);
        ++count;
    }

    auto offer = [&](PaletteEntry colour) {
        for (int i = 0; i < 256; ++i) {
            if (used.test(i) && table[i] == colour) return;
        }
        for (int i = 0; i < 256; ++i) {
            if (!used.test(i)) {
                table[i] = colour;
                used.set(i);
                ++count;
                return;
            }
        }
    };

    for (const PictureItem& item : list.items) {
        if (!item.picture) continue;
        if (item.picture->IsIndexed()) {
            for (const PaletteEntry& colour : item.picture->colourTable) offer(colour);
        }
        if (count >= 256) break;
    }
    list.colourTableBuilt = true;
}

}  // namespace ravelmoor
