#include "saver/picture_set.h"

#include <algorithm>

#include "gfx/draw.h"
#include "saver/colour_table.h"

namespace ravelmoor {

TPictureSet::TPictureSet(ImageList& images) : FImages(&images) {
    BuildColourTable(images);
    FImageCount = static_cast<std::int32_t>(images.items.size());
}

void TPictureSet::Advance(const ShowSpeed& speed) {
    switch (FState) {
        case kCreated:
            FState = kFadeIn;
            FAlpha = 0;
            FTextAlpha = 0;
            break;
        case kFadeIn:
            FAlpha += speed.FadeStep;
            FTextAlpha += speed.TextFadeStep;
            if (FAlpha >= 255) {
                FTextAlpha = 255;
                FState = kFirstHold;
                FHoldCount = FImageCount < 2 ? 4 * speed.HoldFrames : speed.HoldFrames;
            }
            break;
        case kFirstHold:
            FHoldCount -= 1;
            if (FHoldCount <= 0) FState = FImageCount >= 2 ? kCrossFade : kFadeOut;
            break;
        case kCrossFade:
            FAlpha -= speed.FadeStep;
            if (FAlpha <= 0) {
                FState = kSecondHold;
                FAlpha = 255;
                FHoldCount = speed.HoldFrames;
            }
            break;
        case kSecondHold:
            FHoldCount -= 1;
            if (FHoldCount <= 0) FState = kFadeOut;
            break;
        case kFadeOut:
            FAlpha -= speed.FadeStep;
            FTextAlpha -= speed.TextFadeStep;
            if (FAlpha <= 0) {
                FTextAlpha = 0;
                FState = kFinished;
            }
            break;
        default:
            break;
    }
}

ColourRef captionColour(std::int32_t textAlpha) {
    const std::int32_t a = std::clamp<std::int32_t>(textAlpha, 0, 255);
    return static_cast<ColourRef>(a + 256 * std::max(0, a - 85));
}

void TPictureSet::Draw(Surface& surface, TextCanvas& canvas) const {
    const auto& items = FImages->items;
    if (FState <= kCrossFade || FImageCount < 2) {
        DrawAdditive(surface, FLeft, FTop, items[0], 0, FAlpha);
    }
    if (FImageCount > 1) {
        if (FState == kCrossFade) {
            DrawAdditive(surface, FLeft, FTop, items[1], 0, 255 - FAlpha);
        } else if (FState >= kSecondHold) {
            DrawAdditive(surface, FLeft, FTop, items[1], 0, FAlpha);
        }
    }

    canvas.Begin(surface);
    canvas.SetBrushClear(true);
    canvas.SetFont(CaptionFont());
    canvas.SetFontColour(captionColour(FTextAlpha));
    // The canvas is ended on every way out, also when drawing the caption fails.
    struct EndCanvas {
        TextCanvas& canvas;
        ~EndCanvas() { canvas.End(); }
    } end{canvas};
    if (std::clamp<std::int32_t>(FTextAlpha, 0, 255) > 0) DrawCaption(surface, canvas);
}

}  // namespace ravelmoor
