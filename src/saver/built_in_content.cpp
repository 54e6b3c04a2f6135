#include "saver/built_in_content.h"

#include <stdexcept>
#include <string>

#include "gfx/bmp_reader.h"
#include "saver/embedded_assets.h"

namespace ravelmoor {
namespace {

struct PictureSource {
    const char* file;
    ColourRef key;  // stored with every picture; it counts only for the title
};

// Pictures of each set in show order, with the key colours they keep.
const PictureSource kSetPictures[kPictureSetCount][2] = {
    {{"title.bmp", MakeColourRef(0, 0, 0)}, {nullptr, 0}},
    {{"set1_a.bmp", MakeColourRef(162, 140, 122)}, {"set1_b.bmp", MakeColourRef(179, 165, 127)}},
    {{"set2_a.bmp", MakeColourRef(185, 166, 122)}, {"set2_b.bmp", MakeColourRef(16, 16, 16)}},
    {{"set3_a.bmp", MakeColourRef(189, 165, 115)}, {"set3_b.bmp", MakeColourRef(33, 33, 24)}},
    {{"set4_a.bmp", MakeColourRef(156, 156, 119)}, {"set4_b.bmp", MakeColourRef(71, 56, 68)}},
    {{"set5_a.bmp", MakeColourRef(209, 203, 187)}, {"set5_b.bmp", MakeColourRef(140, 173, 181)}},
    {{"set6_a.bmp", MakeColourRef(173, 148, 99)}, {"set6_b.bmp", MakeColourRef(16, 24, 24)}},
    {{"set7_a.bmp", MakeColourRef(198, 156, 123)}, {"set7_b.bmp", MakeColourRef(0, 0, 0)}},
};
const PictureSource kBackground = {"background.bmp", MakeColourRef(90, 82, 119)};

std::span<const std::uint8_t> Asset(const char* name) {
    const auto bytes = EmbeddedAsset(name);
    if (bytes.empty()) throw std::logic_error(std::string("missing built-in asset ") + name);
    return bytes;
}

PictureItem ItemOf(const PictureSource& source, bool transparent) {
    PictureItem item;
    item.transparent = transparent;
    item.transparentColour = source.key;
    return item;
}

// Decodes the pictures of a set's items, in the order of its sources.
void DecodeSet(ImageList& list, int set) {
    std::size_t i = 0;
    for (const PictureSource& source : kSetPictures[set]) {
        if (source.file != nullptr) list.items[i++].picture = ReadBmp(Asset(source.file));
    }
}

}  // namespace

ShowContent LoadBuiltInContent(Decoding decoding) {
    ShowContent content;
    for (int set = 0; set < kPictureSetCount; ++set) {
        ImageList& list = content.sets[set];
        for (const PictureSource& source : kSetPictures[set]) {
            if (source.file == nullptr) continue;
            // Only the title is drawn with its key: its black lets the
            // background show through around the letters.
            list.items.push_back(ItemOf(source, set == 0));
        }
        list.decode = [set](ImageList& l) { DecodeSet(l, set); };
        if (decoding == Decoding::kNow || set == 0) list.EnsurePictures();
    }
    content.background.items.push_back(ItemOf(kBackground, false));
    content.background.items[0].picture = ReadBmp(Asset(kBackground.file));

    const auto text = Asset("quotations.txt");
    std::string all(text.begin(), text.end());
    std::size_t start = 0;
    for (int set = 0; set < kPictureSetCount; ++set) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        content.captions[set] = line;
        start = end + 1;
    }
    return content;
}

Picture LoadLogo() { return ReadBmp(Asset("logo.bmp")); }

}  // namespace ravelmoor
