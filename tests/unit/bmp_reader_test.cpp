#include "gfx/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ravelmoor {
namespace {

void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A well-formed bitmap of the given size and depth, pixel bytes counting up.
std::vector<std::uint8_t> MakeBmp(int width, int height, int bits) {
    const std::size_t table = bits == 8 ? 1024 : 0;
    const std::size_t row = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t offset = 54 + table;
    std::vector<std::uint8_t> b(offset + row * static_cast<std::size_t>(height < 0 ? -height : height));
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    Put(b, 10, static_cast<std::uint32_t>(offset), 4);
    Put(b, 14, 40, 4);
    Put(b, 18, static_cast<std::uint32_t>(width), 4);
    Put(b, 22, static_cast<std::uint32_t>(height), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, static_cast<std::uint32_t>(bits), 2);
    for (std::size_t i = 0; i < table; i += 4) {
        b[54 + i] = static_cast<std::uint8_t>(i / 4);      // blue = index
        b[54 + i + 2] = static_cast<std::uint8_t>(255 - i / 4);  // red
    }
    for (std::size_t i = offset; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i - offset);
    return b;
}

TEST(BmpReader, EightBitBottomUpRowsAndColourTable) {
    const auto file = MakeBmp(3, 2, 8);  // rows of 4 bytes: 0 1 2 | 3, 4 5 6 | 7
    const Picture p = ReadBmp(file);
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    EXPECT_TRUE(p.IsIndexed());
    // The first stored row is the bottom one.
    EXPECT_EQ(p.indices, (std::vector<std::uint8_t>{4, 5, 6, 0, 1, 2}));
    EXPECT_EQ(p.colourTable[5], (PaletteEntry{5, 0, 250, 0}));
    EXPECT_EQ(p.PixelAt(1, 0), MakePixel(250, 0, 5));
}

TEST(BmpReader, TwentyFourBitTopDown) {
    const auto file = MakeBmp(2, -2, 24);  // rows of 8 bytes, top row first
    const Picture p = ReadBmp(file);
    EXPECT_FALSE(p.IsIndexed());
    EXPECT_EQ(p.PixelAt(0, 0), MakePixel(2, 1, 0));
    EXPECT_EQ(p.PixelAt(1, 1), MakePixel(13, 12, 11));
}

TEST(BmpReader, RejectsMalformedInputWithAReason) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int bytes;
    };
    const Case cases[] = {
        {"signature", 0, 'X', 1},        {"header size", 14, 12, 4},
        {"planes", 26, 2, 2},            {"bits", 28, 4, 2},
        {"compression", 30, 1, 4},       {"zero width", 18, 0, 4},
        {"negative width", 18, 0xFFFFFFFF, 4}, {"huge height", 22, 1u << 30, 4},
        {"colours used", 46, 257, 4},    {"pixel offset", 10, 0xFFFFFFF0, 4},
    };
    for (const Case& c : cases) {
        auto file = MakeBmp(4, 4, 8);
        Put(file, c.at, c.value, c.bytes);
        EXPECT_THROW(ReadBmp(file), BmpError) << c.what;
    }
    const auto whole = MakeBmp(4, 4, 8);
    for (std::size_t cut : {std::size_t{0}, std::size_t{13}, std::size_t{53}, std::size_t{600},
                            whole.size() - 1}) {
        const std::vector<std::uint8_t> shortFile(whole.begin(), whole.begin() + cut);
        EXPECT_THROW(ReadBmp(shortFile), BmpError) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace ravelmoor
