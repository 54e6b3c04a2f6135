// The show's own content, as the program carries it.
#include "saver/built_in_content.h"

#include <gtest/gtest.h>

#include <set>

#include "saver/colour_table.h"
#include "saver/embedded_assets.h"

namespace ravelmoor {
namespace {

constexpr int kHeights[kPictureSetCount] = {81, 202, 263, 202, 285, 202, 237, 202};
constexpr std::size_t kCaptionLengths[kPictureSetCount] = {135, 137, 147, 145, 199, 140, 154, 209};

const ShowContent& Content() {
    static const ShowContent content = LoadBuiltInContent();
    return content;
}

bool HasSystemColours(const ColourTable& t) {
    const int rgb[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                            {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                            {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                            {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                            {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (int i = 0; i < 20; ++i) {
        if (t[i < 10 ? i : 236 + i] != MakePaletteEntry(rgb[i][0], rgb[i][1], rgb[i][2]))
            return false;
    }
    return true;
}

// Decoded when needed, the sets after the title hold their items, key
// colours and all, but no pictures until the show asks; then the very
// pictures a load decodes at once.
TEST(BuiltInContent, SetsDecodedWhenNeededAreTheSamePictures) {
    ShowContent later = LoadBuiltInContent(Decoding::kWhenNeeded);
    const ShowContent& now = Content();
    ASSERT_TRUE(later.sets[0].items[0].picture);
    ASSERT_TRUE(later.background.items[0].picture);
    EXPECT_FALSE(later.sets[0].EnsurePictures());
    for (int set = 1; set < kPictureSetCount; ++set) {
        ImageList& list = later.sets[set];
        ASSERT_EQ(list.items.size(), now.sets[set].items.size());
        for (const PictureItem& item : list.items) EXPECT_FALSE(item.picture) << set;
        EXPECT_TRUE(list.EnsurePictures());
        EXPECT_FALSE(list.EnsurePictures());
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            const PictureItem& a = list.items[i];
            const PictureItem& b = now.sets[set].items[i];
            ASSERT_TRUE(a.picture);
            EXPECT_EQ(a.transparent, b.transparent);
            EXPECT_EQ(a.transparentColour, b.transparentColour);
            EXPECT_EQ(a.picture->pixels, b.picture->pixels) << set << "/" << i;
            EXPECT_EQ(a.picture->indices, b.picture->indices) << set << "/" << i;
            EXPECT_EQ(a.picture->colourTable, b.picture->colourTable) << set << "/" << i;
        }
    }
    EXPECT_EQ(later.captions, now.captions);
}

TEST(BuiltInContent, PicturesHaveTheirSizesAndForm) {
    const ShowContent& c = Content();
    for (int set = 0; set < kPictureSetCount; ++set) {
        const auto& items = c.sets[set].items;
        ASSERT_EQ(items.size(), set == 0 ? 1u : 2u) << "set " << set;
        for (std::size_t i = 0; i < items.size(); ++i) {
            ASSERT_TRUE(items[i].picture);
            EXPECT_EQ(items[i].Width(), set == 0 ? 426 : 200) << set << "/" << i;
            EXPECT_EQ(items[i].Height(), kHeights[set]) << set << "/" << i;
            EXPECT_EQ(items[i].picture->bitsPerPixel, 8) << set << "/" << i;
            // Sets 3 and 4 open with palettes of their own.
            const bool ownPalette = i == 0 && (set == 3 || set == 4);
            EXPECT_EQ(HasSystemColours(items[i].picture->colourTable), !ownPalette)
                << set << "/" << i;
        }
    }
    const PictureItem& background = c.background.items.at(0);
    EXPECT_EQ(background.Width(), 320);
    EXPECT_EQ(background.Height(), 240);
    EXPECT_FALSE(background.transparent);
    EXPECT_TRUE(HasSystemColours(background.picture->colourTable));

    const Picture logo = LoadLogo();
    EXPECT_EQ(logo.width, 114);
    EXPECT_EQ(logo.height, 41);
    EXPECT_EQ(logo.bitsPerPixel, 24);
}

TEST(BuiltInContent, StoredFilesAreUncompressedBottomUpWithFullColourTables) {
    auto u32 = [](std::span<const std::uint8_t> b, std::size_t at) {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
               (static_cast<std::uint32_t>(b[at + 3]) << 24);
    };
    for (const char* name :
         {"title.bmp", "set1_a.bmp", "set4_b.bmp", "background.bmp", "logo.bmp"}) {
        const auto b = EmbeddedAsset(name);
        ASSERT_GT(b.size(), 54u) << name;
        EXPECT_EQ(u32(b, 14), 40u) << name;  // header size
        EXPECT_LT(static_cast<std::int32_t>(u32(b, 22)), 0x7FFFFFFF) << name;
        EXPECT_GT(static_cast<std::int32_t>(u32(b, 22)), 0) << name;  // bottom-up
        EXPECT_EQ(u32(b, 30), 0u) << name;                            // no compression
        if (std::string_view(name) == "logo.bmp") {
            EXPECT_EQ(u32(b, 38), 2834u);
            EXPECT_EQ(u32(b, 42), 2834u);
        } else {
            EXPECT_EQ(u32(b, 46), 0u) << name;  // colours used 0: all 256
            EXPECT_EQ(u32(b, 10), 14u + 40 + 1024) << name;
        }
    }
}

TEST(BuiltInContent, OnlyTheTitleIsKeyedAndItsBlackIsOnlyAroundTheLetters) {
    const ShowContent& c = Content();
    const PictureItem& title = c.sets[0].items[0];
    EXPECT_TRUE(title.transparent);
    EXPECT_EQ(title.transparentColour, 0u);
    for (int set = 1; set < kPictureSetCount; ++set) {
        for (const PictureItem& item : c.sets[set].items) EXPECT_FALSE(item.transparent);
    }
    EXPECT_EQ(c.sets[1].items[0].transparentColour, 8031394u);
    EXPECT_EQ(c.sets[7].items[1].transparentColour, 0u);
    EXPECT_EQ(c.background.items[0].transparentColour, 7819866u);
    // Black around the lettering (corners) and enough lettering that is not black.
    const Picture& p = *title.picture;
    EXPECT_EQ(RgbOf(p.PixelAt(0, 0)), 0u);
    EXPECT_EQ(RgbOf(p.PixelAt(425, 80)), 0u);
    int lit = 0;
    for (Pixel px : p.pixels) lit += RgbOf(px) != 0;
    EXPECT_GT(lit, 426 * 81 / 10);
}

TEST(BuiltInContent, CaptionsAreQuotedPrintableLinesOfTheirLengths) {
    const ShowContent& c = Content();
    for (int set = 0; set < kPictureSetCount; ++set) {
        const std::string& text = c.captions[set];
        EXPECT_EQ(text.size(), kCaptionLengths[set]) << "set " << set;
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.front(), '"');
        EXPECT_EQ(text.back(), '"');
        EXPECT_EQ(text.find('"', 1), text.size() - 1) << "set " << set;
        for (char ch : text) EXPECT_TRUE(ch >= 32 && ch < 127) << "set " << set;
    }
}

TEST(BuiltInContent, RealColourTablesHoldTheFixedColoursOnceEach) {
    ShowContent c = LoadBuiltInContent();
    for (int set = 0; set < kPictureSetCount; ++set) {
        BuildColourTable(c.sets[set]);
        const ColourTable& t = c.sets[set].colourTable;
        EXPECT_EQ(t[1], MakePaletteEntry(128, 0, 0));
        EXPECT_EQ(t[7], MakePaletteEntry(192, 192, 192));
        EXPECT_EQ(t[248], MakePaletteEntry(128, 128, 128));
        EXPECT_EQ(t[255], MakePaletteEntry(255, 255, 255));
        std::set<std::uint32_t> seen;
        int used = 0;
        for (const PaletteEntry& e : t) {
            const std::uint32_t v = e.blue | (e.green << 8) | (e.red << 16) |
                                    (static_cast<std::uint32_t>(e.reserved) << 24);
            if (v == 0) continue;  // free entries stay black, as does entry 0
            ++used;
            EXPECT_TRUE(seen.insert(v).second) << "set " << set << " repeats a colour";
        }
        EXPECT_GT(used, 200) << "set " << set;
    }
}

}  // namespace
}  // namespace ravelmoor
