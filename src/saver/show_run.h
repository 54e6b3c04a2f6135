#pragma once

#include <memory>

#include "saver/music_player.h"
#include "saver/placement_random.h"
#include "saver/saver_session.h"
#include "saver/show_content.h"

namespace ravelmoor {

class SettingsFile;

// What one run of the show is made of, whoever draws it: the built-in
// pictures and quotations, the random placement, the music, and the session
// that uses all three once a window knows its size. Every platform and the
// renderer assemble a run here, so the parts are made in one order and go
// in the reverse one: the session before the music it stops, the music
// before the content.
class ShowRun {
public:
    // `music` may be null: the run is silent whatever the settings say.
    // Without `random` the placement is seeded by the clock, as the show's
    // always is; the renderer passes a fixed seed to repeat a run.
    ShowRun(SettingsFile& settings, std::unique_ptr<MusicPlayer> music,
            std::unique_ptr<PlacementRandom> random = nullptr, SessionChoices choices = {});
    ~ShowRun();
    ShowRun(const ShowRun&) = delete;
    ShowRun& operator=(const ShowRun&) = delete;

    // A session for a window of that size, owned by the caller: for a
    // window that makes its session itself once it knows its size. It must
    // go before the run does.
    std::unique_ptr<SaverSession> NewSession(ScreenGeometry geometry);

    // The run's own session, made at the first call: for a window that
    // draws a session it is given.
    SaverSession& Start(ScreenGeometry geometry);

    // The run's own session; null before Start.
    SaverSession* Session() { return session_.get(); }

private:
    SettingsFile& settings_;
    SessionChoices choices_;
    ShowContent content_;
    std::unique_ptr<PlacementRandom> random_;
    std::unique_ptr<MusicPlayer> music_;
    std::unique_ptr<SaverSession> session_;
};

}  // namespace ravelmoor
