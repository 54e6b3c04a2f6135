#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "saver/colour_table.h"
#include "saver/picture_set.h"
#include "saver/placement_random.h"
#include "saver/show_content.h"
#include "saver/show_speed.h"

namespace ravelmoor {

class SettingsFile;
class MusicPlayer;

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
};

// The show sequence: the eight picture sets one after another for ever,
// the title set centred over the background, every other set at a random
// place, a pause after the title set. Build, step once per frame, release.
class Show {
public:
    Show(ShowContent& content, const SettingsFile& settings, PlacementRandom& random,
         MusicPlayer* music, ScreenGeometry geometry);

    // Builds the sets, reads the speed, starts the music and makes the
    // title set current.
    void Start();

    void BuildShow();
    void NextPictureSet();

    // Background while the title set is current, then the current set's
    // Draw and Advance, and the change of set once it has finished.
    void Step(Surface& surface, TextCanvas& canvas);

    void SetGeometry(ScreenGeometry geometry) { geometry_ = geometry; }
    const ScreenGeometry& Geometry() const { return geometry_; }
    const ShowSpeed& Speed() const { return speed_; }
    const DisplayColourTables& Display() const { return display_; }
    TPictureSet& Current() { return *FPictureSets[static_cast<std::size_t>(FCurrent)]; }

    std::vector<std::unique_ptr<TPictureSet>> FPictureSets;
    std::int32_t FCurrent = -1;
    std::int32_t FTitleCountdown = 0;

private:
    ShowContent& content_;
    const SettingsFile& settings_;
    PlacementRandom& random_;
    MusicPlayer* music_;
    ScreenGeometry geometry_;
    ShowSpeed speed_;
    DisplayColourTables display_;
};

}  // namespace ravelmoor
