#pragma once

#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "saver/pointer_watch.h"
#include "saver/show.h"
#include "settings/settings_file.h"

namespace ravelmoor {

class MusicPlayer;

// Everything a saver window does that is not about windows: it starts the
// show when the window is created, runs one frame per tick, judges mouse
// movements and clears the running flag when the window goes. A platform
// window owns one and only adds the window, the present and the input.
class SaverSession {
public:
    SaverSession(const std::filesystem::path& settingsPath, ShowContent& content,
                 MusicPlayer* music, PlacementRandom& random, ScreenGeometry geometry);

    // One frame into the back surface: the music check, clear to black, the
    // show step. The platform tests that it can draw before, and presents
    // after.
    void Tick(Surface& backSurface, TextCanvas& canvas);

    // True when the movement should close the saver.
    bool MouseMoved(int x, int y) { return pointer_.Moved(x, y); }

    void Resize(ScreenGeometry geometry) { show_.SetGeometry(geometry); }

    // The window is going: the running flag is written false. Throws
    // SettingsWriteError like every settings write.
    void Finish();

    Show& GetShow() { return show_; }
    SettingsFile& Settings() { return settings_; }

private:
    SettingsFile settings_;
    MusicPlayer* music_;
    PointerWatch pointer_;
    Show show_;
};

}  // namespace ravelmoor
