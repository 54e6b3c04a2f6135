#pragma once

#include <cstdint>
#include <vector>

#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "saver/eight_bit_display.h"
#include "saver/picture_set.h"
#include "saver/placement_random.h"
#include "saver/show_content.h"
#include "saver/show_speed.h"

namespace ravelmoor {

// Screen size (the primary display) and client size (the saver window's
// drawing area); the two are equal once the window covers the screen.
struct ScreenGeometry {
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;

    static ScreenGeometry FullScreen(std::int32_t width, std::int32_t height) {
        return {width, height, width, height};
    }
    friend bool operator==(const ScreenGeometry&, const ScreenGeometry&) = default;
};

// Where the show stands at one tick, before that tick draws: the current
// set's index, state and intensities, its place, and the pause countdown.
struct ShowSnapshot {
    std::int32_t set = 0;
    PictureSetState state = PictureSetState::Created;
    std::int32_t alpha = 0;
    std::int32_t textAlpha = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t countdown = 0;
};

// Everything that decides the pixels of the next frame on a surface of a
// given size: two equal looks draw the same frame.
struct ShowLook {
    std::int32_t set = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    PictureSetLook pictures;
    bool backgroundShown = false;
    std::int32_t backgroundLeft = 0;

    friend bool operator==(const ShowLook&, const ShowLook&) = default;
};

// The show sequence: the eight picture sets one after another for ever,
// the title set centred over the background, every other set at a random
// place, a pause after the title set. Build, step once per frame, release.
class Show {
public:
    Show(ShowContent& content, ShowSpeed speed, PlacementRandom& random, ScreenGeometry geometry);

    // Builds the sets and makes the title set current.
    void Start();

    void BuildShow();
    // Makes the next set current (the title after the last, with its pause
    // counted afresh), places it and starts its fade-in.
    void NextPictureSet();

    // One frame: Draw, then Advance.
    void Step(Surface& surface, TextCanvas& canvas);
    // The background while the title set is current, then the current set.
    void Draw(Surface& surface, TextCanvas& canvas) const;
    // The current set's Advance, and the change of set once it has finished
    // (after the pause that follows the title set).
    void Advance();

    ShowLook Look() const;
    ShowSnapshot Snapshot() const;

    // How many of the coming ticks, from the next one on, draw `look`, at
    // most `limit`. Counted without moving the show: it stops at the tick
    // that changes set, since placing the next set draws random numbers.
    int TicksShowing(const ShowLook& look, int limit) const;

    void SetGeometry(ScreenGeometry geometry) { geometry_ = geometry; }
    const ScreenGeometry& Geometry() const { return geometry_; }
    const ShowSpeed& Speed() const { return speed_; }
    // The display's colour tables, which hold the current set's colours.
    // They serve only a 256-colour display, so a set's table is built the
    // first time they are asked for while the set is current.
    const DisplayColourTables& Display() const;

    // Decodes the pictures of the set that comes next, if they are not
    // decoded yet, so that the change of set finds them ready. True when it
    // decoded them now.
    bool PrepareNextSet();
    std::int32_t CurrentIndex() const { return current_; }
    const PictureSet& Current() const { return sets_[static_cast<std::size_t>(current_)]; }
    const std::vector<PictureSet>& Sets() const { return sets_; }
    const ImageList& Background() const { return content_.background; }

private:
    PictureSet& CurrentSet() { return sets_[static_cast<std::size_t>(current_)]; }
    ShowLook LookWith(const PictureSet& set) const;
    bool BackgroundShown() const;
    std::int32_t BackgroundLeft() const;
    void LoadColoursOf(std::int32_t set);

    ShowContent& content_;
    ShowSpeed speed_;
    PlacementRandom& random_;
    ScreenGeometry geometry_;
    std::vector<PictureSet> sets_;
    std::int32_t current_ = -1;
    std::int32_t titleCountdown_ = 0;
    // The set whose colours the display holds, and its tables once built.
    std::int32_t coloursOf_ = 0;
    mutable bool coloursReady_ = false;
    mutable DisplayColourTables display_;
};

}  // namespace ravelmoor
