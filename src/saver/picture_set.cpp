/*
 * Takes a caption and up to two pictures through fade in, hold, cross-fade, second hold and fade
 * out, one step for each call of Advance; a lone picture skips the cross-fade and second hold.
 * Advance moves the state and two intensities, one for the pictures and one for the text, and
 * drawing only reads them. LookOf turns such values into picture layers and a caption colour
 * without needing a set. Activate places the set and starts its fade.
 */
#include "saver/picture_set.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "gfx/draw.h"
#include "saver/caption_canvas.h"

namespace ravelmoor {
namespace {

// A hold counts down to 0 and ends the frame it gets there; one that starts
// at or below 0 ends on its first frame. Counting down from the smallest
// value would wrap, and a count that low has long been over anyway.
std::int32_t CountDown(std::int32_t count) {
    return count == std::numeric_limits<std::int32_t>::min() ? count : count - 1;
}

}  // namespace

// The comparisons on the state rely on the order its values are declared in. A lone picture is
// item 0 in every state; of several, only items 0 and 1 are shown.
PictureSetLook LookOf(PictureSetState state, std::int32_t alpha, std::int32_t textAlpha,
                      std::int32_t imageCount) {
    PictureSetLook look;
    const auto add = [&look](int item, std::int32_t intensity) {
        if (intensity <= 0) return;  // the additive draw leaves the frame as it is
        look.layers[static_cast<std::size_t>(look.layerCount++)] = {item, std::min(intensity, 255)};
    };
    if (state <= PictureSetState::CrossFade || imageCount < 2) add(0, alpha);
    if (imageCount > 1) {
        if (state == PictureSetState::CrossFade) {
            // The two intensities add up to 255: at alpha 200, item 0 gets 200 and item 1 gets 55.
            add(1, 255 - alpha);
        } else if (state >= PictureSetState::SecondHold) {
            add(1, alpha);
        }
    }
    look.captionShown = std::clamp<std::int32_t>(textAlpha, 0, 255) > 0;
    look.captionColour = look.captionShown ? CaptionColour(textAlpha) : 0;
    return look;
}

ColourRef CaptionColour(std::int32_t textAlpha) {
    const std::int32_t a = std::clamp<std::int32_t>(textAlpha, 0, 255);
    // The second byte trails the low one by 85 and is 0 until then: 85 gives bytes 85 and 0, 255
    // gives 255 and 170.
    return static_cast<ColourRef>(a + 256 * std::max(0, a - 85));
}

// The list is pointed to, not copied, so it must outlive the set.
PictureSet::PictureSet(ImageList& images, std::string caption, bool captionAtFoot)
    : images_(&images), caption_(std::move(caption)), captionAtFoot_(captionAtFoot) {
    imageCount_ = static_cast<std::int32_t>(images.items.size());
}

void PictureSet::Activate(std::int32_t left, std::int32_t top) {
    left_ = left;
    top_ = top;
    state_ = PictureSetState::FadeIn;
    alpha_ = 0;
}

void PictureSet::Advance(const ShowSpeed& speed) {
    // The intensities stay far from overflow: a fade adds or takes one step
    // (at most the largest SPEED) to a value that starts at 0 or 255.
    switch (state_) {
        case PictureSetState::Created:
            state_ = PictureSetState::FadeIn;
            alpha_ = 0;
            textAlpha_ = 0;
            break;
        case PictureSetState::FadeIn:
            alpha_ += speed.fadeStep;
            textAlpha_ += speed.textFadeStep;
            // The picture's intensity may overshoot, as steps of 10 end at 260; LookOf caps it at
            // 255. The text has its own step, so it is set to full here to arrive with the
            // picture.
            if (alpha_ >= 255) {
                textAlpha_ = 255;
                state_ = PictureSetState::FirstHold;
                holdCount_ = imageCount_ < 2 ? speed.SingleHoldFrames() : speed.holdFrames;
            }
            break;
        case PictureSetState::FirstHold:
            holdCount_ = CountDown(holdCount_);
            if (holdCount_ <= 0) {
                state_ = imageCount_ >= 2 ? PictureSetState::CrossFade : PictureSetState::FadeOut;
            }
            break;
        case PictureSetState::CrossFade:
            alpha_ -= speed.fadeStep;
            if (alpha_ <= 0) {
                state_ = PictureSetState::SecondHold;
                // From here alpha_ belongs to item 1, which the cross-fade has just brought to
                // full.
                alpha_ = 255;
                holdCount_ = speed.holdFrames;
            }
            break;
        case PictureSetState::SecondHold:
            holdCount_ = CountDown(holdCount_);
            if (holdCount_ <= 0) state_ = PictureSetState::FadeOut;
            break;
        case PictureSetState::FadeOut:
            alpha_ -= speed.fadeStep;
            textAlpha_ -= speed.textFadeStep;
            if (alpha_ <= 0) {
                textAlpha_ = 0;
                state_ = PictureSetState::Finished;
            }
            break;
        case PictureSetState::Finished:
            break;
    }
}

void PictureSet::Draw(Surface& surface, TextCanvas& canvas) const {
    const PictureSetLook look = Look();
    for (int i = 0; i < look.layerCount; ++i) {
        const PictureLayer& layer = look.layers[static_cast<std::size_t>(i)];
        DrawAdditive(surface, left_, top_, images_->items[static_cast<std::size_t>(layer.item)], 0,
                     layer.intensity);
    }

    // Built even when no caption shows, and kept in scope until the text is written.
    const CaptionCanvas caption(canvas, surface, CaptionFont(), CaptionColour(textAlpha_));
    if (look.captionShown) DrawCaption(surface, canvas);
}

void PictureSet::DrawCaption(Surface& surface, TextCanvas& canvas) const {
    if (caption_.empty()) return;
    WrapCaption(canvas, caption_, CaptionBoxOn(surface.Width(), surface.Height()));
}

// Measured from the first picture throughout, so the caption stays put when the second takes over.
// The list must not be empty.
CaptionBox PictureSet::CaptionBoxOn(std::int32_t surfaceWidth, std::int32_t surfaceHeight) const {
    const PictureItem& first = images_->items[0];
    return captionAtFoot_ ? FootCaptionBox(surfaceWidth, surfaceHeight, first.Width())
                          : FreeQuarterCaptionBox(surfaceWidth, surfaceHeight, left_, top_,
                                                  first.Width(), first.Height());
}

}  // namespace ravelmoor
