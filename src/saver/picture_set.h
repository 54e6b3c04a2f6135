#pragma once

#include <cstdint>
#include <string>

#include "gfx/picture.h"
#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "saver/show_speed.h"

namespace ravelmoor {

// Fade states of a picture set.
enum PictureSetState : std::uint8_t {
    kCreated = 0,
    kFadeIn = 1,
    kFirstHold = 2,
    kCrossFade = 3,
    kSecondHold = 4,
    kFadeOut = 5,
    kFinished = 6,
};

// One scene of the show: one or two pictures at one place, a caption and
// the state machine that fades them frame by frame. The show sequence uses
// the fields directly (it places and activates sets), so they are public.
class TPictureSet {
public:
    // Builds the list's colour table and counts its pictures.
    explicit TPictureSet(ImageList& images);

    // One step of the fade sequence; once per displayed frame, after Draw.
    void Advance(const ShowSpeed& speed);

    // Adds the pictures for the current state onto the surface, sets the
    // canvas up for the caption and draws it while it is visible.
    void Draw(Surface& surface, TextCanvas& canvas) const;

    // Word-wraps the caption into its box; the canvas must be set up.
    void DrawCaption(Surface& surface, TextCanvas& canvas) const;

    std::uint8_t FState = kCreated;
    std::int32_t FAlpha = 0;
    std::int32_t FTextAlpha = 0;
    ImageList* FImages = nullptr;
    std::int32_t FHoldCount = 0;
    std::int32_t FImageCount = 0;
    std::int32_t FLeft = 0;
    std::int32_t FTop = 0;
    std::string FCaption;
    bool FCaptionAtFoot = false;
};

// The caption's colour at intensity a, clamped to 0..255: red a, green
// a - 85 from 85 upward, blue 0. Full intensity is the gold 43775.
ColourRef captionColour(std::int32_t textAlpha);

inline const FontSpec& CaptionFont() {
    static const FontSpec font{"Times New Roman", 12, true};
    return font;
}

}  // namespace ravelmoor
