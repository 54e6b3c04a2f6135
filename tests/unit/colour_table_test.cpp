#include "saver/colour_table.h"

#include <gtest/gtest.h>

#include "test_pictures.h"

namespace ravelmoor {
namespace {

// The twenty colours Windows keeps in every system palette.
ColourTable SystemPalette() {
    ColourTable t{};
    const int rgb[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                            {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                            {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                            {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                            {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 20; ++i) {
        t[i < 10 ? i : 236 + i] = MakePaletteEntry(rgb[i][0], rgb[i][1], rgb[i][2]);
    }
    return t;
}

PictureItem IndexedItem(const ColourTable& table) {
    return testing::MakeItem(testing::MakeIndexedPicture(1, 1, table, [](int, int) { return 0; }));
}

TEST(ColourTable, SystemPaletteAddsItsFourOtherColoursThenThePicturesInOrder) {
    ColourTable palette = SystemPalette();
    for (int i = 10; i < 246; ++i) palette[i] = MakePaletteEntry(i, 1, 2);
    ImageList list;
    list.items.push_back(IndexedItem(palette));
    BuildColourTable(list);
    const ColourTable& t = list.colourTable;
    EXPECT_EQ(t[1], MakePaletteEntry(128, 0, 0));
    EXPECT_EQ(t[255], MakePaletteEntry(255, 255, 255));
    // Entries 8 and 9 of the system palette are new: they take 8 and 9.
    EXPECT_EQ(t[8], MakePaletteEntry(192, 220, 192));
    EXPECT_EQ(t[9], MakePaletteEntry(166, 202, 240));
    EXPECT_EQ(t[10], MakePaletteEntry(10, 1, 2));
    EXPECT_EQ(t[245], MakePaletteEntry(245, 1, 2));
    // Two more new system colours fill 246 and 247; the table is then full.
    EXPECT_EQ(t[246], MakePaletteEntry(255, 251, 240));
    EXPECT_EQ(t[247], MakePaletteEntry(160, 160, 164));
}

TEST(ColourTable, NoColourIsStoredTwiceButTheFourthByteCounts) {
    ColourTable first{};
    first.fill(MakePaletteEntry(1, 2, 3));
    first[1] = MakePaletteEntry(255, 0, 0);  // already fixed at 249
    ColourTable second{};
    second.fill(MakePaletteEntry(1, 2, 3));
    second[5] = PaletteEntry{3, 2, 1, 7};
    ImageList list;
    list.items.push_back(IndexedItem(first));
    list.items.push_back(IndexedItem(second));
    BuildColourTable(list);
    EXPECT_EQ(list.colourTable[8], MakePaletteEntry(1, 2, 3));
    EXPECT_EQ(list.colourTable[9], (PaletteEntry{3, 2, 1, 7}));
    EXPECT_EQ(list.colourTable[10], PaletteEntry{});
}

TEST(ColourTable, FullFirstPictureLeavesNoRoomForTheSecond) {
    ColourTable full{};
    for (int i = 0; i < 256; ++i) full[i] = MakePaletteEntry(i, 7, 7);
    ColourTable other{};
    for (int i = 0; i < 256; ++i) other[i] = MakePaletteEntry(i, 9, 9);
    ImageList list;
    list.items.push_back(IndexedItem(full));
    list.items.push_back(IndexedItem(other));
    BuildColourTable(list);
    for (const PaletteEntry& e : list.colourTable) EXPECT_NE(e.green, 9);
    EXPECT_EQ(list.colourTable[8], MakePaletteEntry(0, 7, 7));
}

TEST(ColourTable, TrueColourPicturesAndMissingPicturesOfferNothing) {
    ImageList list;
    list.items.push_back(PictureItem{});
    list.items.push_back(testing::SolidItem(2, 2, MakePixel(1, 2, 3)));
    BuildColourTable(list);
    for (int i = 8; i < 248; ++i) EXPECT_EQ(list.colourTable[i], PaletteEntry{}) << i;
    EXPECT_EQ(list.colourTable[7], MakePaletteEntry(192, 192, 192));
}

}  // namespace
}  // namespace ravelmoor
