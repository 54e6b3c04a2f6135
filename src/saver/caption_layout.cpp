#include "saver/caption_layout.h"

#include <string>

#include "text/string_tokeniser.h"

namespace ravelmoor {

CaptionBox FootCaptionBox(std::int32_t surfaceWidth, std::int32_t surfaceHeight,
                          std::int32_t pictureWidth) {
    CaptionBox box;
    box.left = surfaceWidth / 2 - pictureWidth / 2;
    box.right = box.left + pictureWidth;
    box.top = surfaceHeight - surfaceHeight / 4;
    box.bottom = surfaceHeight;
    return box;
}

CaptionBox FreeQuarterCaptionBox(std::int32_t surfaceWidth, std::int32_t surfaceHeight,
                                 std::int32_t left, std::int32_t top, std::int32_t pictureWidth,
                                 std::int32_t pictureHeight) {
    const std::int32_t halfWidth = surfaceWidth / 2;
    const std::int32_t halfHeight = surfaceHeight / 2;
    CaptionBox box;
    box.left = left > halfWidth ? 10 : halfWidth - 10;
    box.top = top > halfHeight ? 10 : halfHeight - 10;

    const bool columnsMeet = left <= box.left && box.left <= left + pictureWidth;
    const bool topEdgeMeets = top <= box.top && box.top <= top + pictureHeight;
    const bool bottomEdgeMeets =
        top < box.top + halfHeight && box.top + halfHeight <= top + pictureHeight;
    if (columnsMeet && (topEdgeMeets || bottomEdgeMeets)) {
        box.top = box.top == 10 ? halfHeight - 10 : 10;
    }
    box.right = box.left + halfWidth;
    box.bottom = box.top + halfHeight;
    return box;
}

std::vector<CaptionLine> WrapCaptionLines(TextCanvas& canvas, std::string_view caption,
                                          const CaptionBox& box) {
    std::vector<CaptionLine> lines;
    if (caption.empty()) return lines;
    const std::int32_t boxWidth = box.right - box.left;
    // Every line of a caption has the same height, so it is measured once.
    const std::int32_t lineHeight = canvas.TextHeight("Ag");

    std::int32_t y = box.top + lineHeight;
    StringTokeniser tokeniser(std::string(caption), /*keepDelimiter=*/true);
    std::string line;
    while (tokeniser.HasMoreTokens()) {
        const std::string token = tokeniser.NextToken();
        if (canvas.TextWidth(line + token) > boxWidth) {
            lines.push_back({box.left, y, line});
            y += lineHeight;
            line.clear();
        }
        line += token;
        if (!tokeniser.HasMoreTokens()) lines.push_back({box.left, y, line});
    }
    return lines;
}

void WrapCaption(TextCanvas& canvas, std::string_view caption, const CaptionBox& box) {
    for (const CaptionLine& line : WrapCaptionLines(canvas, caption, box)) {
        canvas.TextOutAt(line.x, line.y, line.text);
    }
}

}  // namespace ravelmoor
