#include "saver/saver_session.h"

#include "app/settings_names.h"
#include "gfx/draw.h"
#include "saver/background_music.h"

namespace ravelmoor {

SaverSession::SaverSession(const std::filesystem::path& settingsPath, ShowContent& content,
                           MusicPlayer* music, PlacementRandom& random, ScreenGeometry geometry)
    : settings_(settingsPath), music_(music), show_(content, settings_, random, music, geometry) {
    show_.Start();
    pointer_.Reset();
}

void SaverSession::Tick(Surface& backSurface, TextCanvas& canvas) {
    if (music_) CheckMusic(*music_);
    ClearDrawn(backSurface, kBlackPixel);
    show_.Step(backSurface, canvas);
}

void SaverSession::Finish() {
    settings_.WriteBool(settings_names::kCommon, settings_names::kIsRunning, false);
}

}  // namespace ravelmoor
