#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/surface.h"
#include "gfx/text_canvas.h"
#include "saver/frame_painter.h"
#include "saver/pointer_watch.h"
#include "saver/show.h"

namespace ravelmoor {

class MusicPlayer;
class SettingsFile;

// What a run takes from elsewhere than the settings file. A host's window
// runs several copies at once (one per monitor, and previews): each takes
// its speed and music from its own command line, and the running flag is
// left to the full-screen show, which alone stops a second copy.
struct SessionChoices {
    std::optional<std::int32_t> speed;  // in place of GRAPHICS/SPEED; never written
    std::optional<bool> play;           // in place of MUSIC/PLAY; FILE still names the music
    bool clearsRunningFlag = true;      // whether Finish writes COMMON/IS_RUNNING false
};

// One run of the show, whatever draws it: a full-screen window, a host's
// window or the headless renderer. It has the shape of a screenhack: built
// when a window is ready (init), Tick once per frame (draw), Resize
// (reshape), MouseMoved (event), Finish (free). The platform only adds the
// window, the pacing, the present and the input.
//
// It reads the speed and starts the music when it is built and checks the
// music every tick: every music rule of the show is in this class.
class SaverSession {
public:
    // `music` may be null: the show then runs silent whatever the settings.
    SaverSession(SettingsFile& settings, ShowContent& content, MusicPlayer* music,
                 PlacementRandom& random, ScreenGeometry geometry, SessionChoices choices = {});
    ~SaverSession();
    SaverSession(const SaverSession&) = delete;
    SaverSession& operator=(const SaverSession&) = delete;

    // One frame into the back surface: the music check, then, when the frame
    // differs from the one the surface holds, the clear to black and the
    // show's drawing; then the show's step. Returns whether the surface
    // changed: when it did not, the platform has nothing to present. The
    // platform tests that it can draw before.
    bool Tick(Surface& backSurface, TextCanvas& canvas);

    // How many of the coming ticks, from the next one on, would leave the
    // back surface as it is (at most `limit`), so a platform may sleep
    // through them and run them at once with SkipUnchangedTicks. While
    // music plays, fewer than kTicksPerMusicCheck: every tick it takes
    // checks the music's restart.
    int UnchangedTicksAhead(int limit) const;

    // A show that checked its music on every tick of a still frame would
    // wake sixty times a second for it; every sixth tick (100 ms at 60 Hz)
    // restarts a piece that ended no later than a listener notices, since
    // the sound device holds more than that anyway.
    static constexpr int kTicksPerMusicCheck = 6;

    // Runs `count` ticks that UnchangedTicksAhead promised leave the surface
    // as it is: the show's step alone, nothing drawn.
    void SkipUnchangedTicks(int count);

    // Work the coming frames need, done while the platform would only wait
    // for the next tick: the caption's font resolved before the first
    // caption shows (resolving it builds a toolkit's font database), the
    // next set's pictures decoded before the change of set. One piece at a
    // time; a platform calls it after each tick it has presented. Without
    // it the same work is done in the ticks that need it.
    void PrepareAhead(TextCanvas& canvas);

    // One frame as a display in a 256-colour mode shows it, drawn whole into
    // `out`, then the show's step.
    void TickEightBit(EightBitFrame& frame, Surface& out, TextCanvas& canvas);

    // The window changed size; the next tick draws the whole frame afresh.
    void Resize(ScreenGeometry geometry);

    // True when the movement should close the saver.
    bool MouseMoved(int x, int y) { return pointer_.Moved(x, y); }

    // The show's window is going: the music stops and the running flag is
    // written false, unless the choices leave it alone. Throws
    // SettingsWriteError like every settings write.
    void Finish();

    ShowSnapshot Snapshot() const { return show_.Snapshot(); }
    const Show& GetShow() const { return show_; }

private:
    void StartMusic();
    void CheckMusic();

    SettingsFile& settings_;
    SessionChoices choices_;
    MusicPlayer* music_;
    std::string musicFile_;
    bool musicPlaying_ = false;  // seen playing since it was last started
    PointerWatch pointer_;
    Show show_;
    FramePainter painter_;
    bool fontResolved_ = false;
    std::optional<ShowLook> lookOnSurface_;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
};

}  // namespace ravelmoor
