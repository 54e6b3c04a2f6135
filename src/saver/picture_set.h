#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "saver/caption_layout.h"
#include "saver/show_speed.h"

namespace ravelmoor {

// Fade states of a picture set, in the order a set runs through them. The
// numbers are what the renderer's trace prints.
enum class PictureSetState : std::uint8_t {
    Created = 0,
    FadeIn = 1,
    FirstHold = 2,
    CrossFade = 3,
    SecondHold = 4,
    FadeOut = 5,
    Finished = 6,
};

// One picture of a set as a frame shows it: the item and its intensity,
// already brought to what the additive draw makes of it (1 to 255; a picture
// at 0 or below is no layer at all).
struct PictureLayer {
    int item = 0;
    std::int32_t intensity = 0;

    friend bool operator==(const PictureLayer&, const PictureLayer&) = default;
};

// Everything a set adds to a frame, apart from where: the pictures in draw
// order and the caption's colour (none while the caption is dark). Two
// equal looks at the same place draw the same pixels.
struct PictureSetLook {
    std::array<PictureLayer, 2> layers{};
    int layerCount = 0;
    bool captionShown = false;
    ColourRef captionColour = 0;

    friend bool operator==(const PictureSetLook&, const PictureSetLook&) = default;
};

// Which pictures a set in `state` shows at `alpha`: the first up to and
// including the cross-fade (or throughout when the set has one picture), the
// second at 255 - alpha during the cross-fade and at alpha after it.
PictureSetLook LookOf(PictureSetState state, std::int32_t alpha, std::int32_t textAlpha,
                      std::int32_t imageCount);

// The caption's colour at intensity a, clamped to 0..255: red a, green
// a - 85 from 85 upward, blue 0. Full intensity is the gold.
ColourRef CaptionColour(std::int32_t textAlpha);

// One scene of the show: one or two pictures at one place, a caption and
// the state machine that fades them frame by frame. The show places a set
// and activates it; from then on only Advance moves it.
class PictureSet {
public:
    // Counts the list's pictures. A caption at the foot sits under the
    // picture (the title); any other is wrapped into the quarter of the
    // screen away from the picture. The list's colour table is built when a
    // 256-colour display first asks for it (Show::Display), and its pictures
    // may be decoded later, before the set is first placed.
    PictureSet(ImageList& images, std::string caption, bool captionAtFoot);

    // Puts the set at (left, top) and starts its fade-in from black. A set
    // that finished before has its caption at 0 already.
    void Activate(std::int32_t left, std::int32_t top);

    // One step of the fade sequence; once per displayed frame, after Draw.
    void Advance(const ShowSpeed& speed);

    // Adds the pictures of the current look onto the surface, sets the
    // canvas up for the caption and draws it while it is visible.
    void Draw(Surface& surface, TextCanvas& canvas) const;

    // Word-wraps the caption into its box; the canvas must be set up.
    void DrawCaption(Surface& surface, TextCanvas& canvas) const;

    // The box the caption is wrapped into on a surface of that size: under
    // the picture for a caption at the foot, else the free quarter.
    CaptionBox CaptionBoxOn(std::int32_t surfaceWidth, std::int32_t surfaceHeight) const;

    PictureSetLook Look() const { return LookOf(state_, alpha_, textAlpha_, imageCount_); }

    PictureSetState State() const { return state_; }
    std::int32_t Alpha() const { return alpha_; }
    std::int32_t TextAlpha() const { return textAlpha_; }
    std::int32_t ImageCount() const { return imageCount_; }
    std::int32_t Left() const { return left_; }
    std::int32_t Top() const { return top_; }
    const std::string& Caption() const { return caption_; }
    bool CaptionAtFoot() const { return captionAtFoot_; }
    const ImageList& Images() const { return *images_; }

private:
    PictureSetState state_ = PictureSetState::Created;
    std::int32_t alpha_ = 0;
    std::int32_t textAlpha_ = 0;
    ImageList* images_;
    std::int32_t holdCount_ = 0;
    std::int32_t imageCount_ = 0;
    std::int32_t left_ = 0;
    std::int32_t top_ = 0;
    std::string caption_;
    bool captionAtFoot_ = false;
};

inline const FontSpec& CaptionFont() {
    static const FontSpec font{"Times New Roman", 12, true};
    return font;
}

}  // namespace ravelmoor
