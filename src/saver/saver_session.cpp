#include "saver/saver_session.h"

#include <algorithm>

#include "app/settings_names.h"
#include "gfx/draw.h"
#include "saver/music_player.h"
#include "settings/settings_file.h"

namespace ravelmoor {
namespace {

ShowSpeed SpeedFrom(const SettingsFile& settings, const SessionChoices& choices) {
    using namespace settings_names;
    if (choices.speed) return ShowSpeed::FromSetting(*choices.speed);
    return ShowSpeed::FromSetting(settings.ReadInteger(kGraphics, kSpeed, kDefaultSpeed));
}

}  // namespace

SaverSession::SaverSession(SettingsFile& settings, ShowContent& content, MusicPlayer* music,
                           PlacementRandom& random, ScreenGeometry geometry, SessionChoices choices)
    : settings_(settings),
      choices_(choices),
      music_(music),
      show_(content, SpeedFrom(settings, choices), random, geometry) {
    show_.Start();
    StartMusic();
    pointer_.Reset();
}

SaverSession::~SaverSession() {
    if (music_) music_->Close();
}

// The music rules. Music is optional: nothing about it ever stops the show,
// so every error of the player is discarded here.
//  - It plays when MUSIC/PLAY (or the run's own choice in its place) is
//    true and MUSIC/FILE names a file.
//  - Music that has played to its end is played again from its beginning,
//    checked once a frame.
//  - Music found stopped again without having been seen playing since it
//    was started did not play at all (a file the back end opened but cannot
//    decode): it is closed and not tried again, so a broken file is not
//    read again on every frame. So is music whose open failed after it had
//    begun (a back end that opens in the background).
void SaverSession::StartMusic() {
    using namespace settings_names;
    if (!music_) return;
    const bool play = choices_.play ? *choices_.play : settings_.ReadBool(kMusic, kPlay, false);
    if (!play) return;
    const std::string file = settings_.ReadString(kMusic, kFile, "");
    if (file.empty()) return;
    try {
        music_->Open(file);
        music_->Play();
        musicFile_ = file;
        musicPlaying_ = false;
    } catch (...) {
        music_->Close();
    }
}

void SaverSession::CheckMusic() {
    if (!music_ || musicFile_.empty()) return;
    if (music_->OpenFailed()) {
        music_->Close();
        musicFile_.clear();
        return;
    }
    if (!music_->Stopped()) {
        musicPlaying_ = true;
        return;
    }
    if (!musicPlaying_) {
        music_->Close();
        musicFile_.clear();
        return;
    }
    musicPlaying_ = false;
    try {
        music_->Play();
    } catch (...) {
    }
}

bool SaverSession::Tick(Surface& backSurface, TextCanvas& canvas) {
    CheckMusic();
    const ShowLook look = show_.Look();
    // Most frames of the show (the pause after the title, every hold) are
    // the frame before them again: those cost neither a clear nor a draw.
    const bool sameFrame = lookOnSurface_ == look && !backSurface.AnythingAnywhere() &&
                           backSurface.Width() == surfaceWidth_ &&
                           backSurface.Height() == surfaceHeight_;
    if (!sameFrame) {
        lookOnSurface_.reset();  // a draw that fails leaves no frame to trust
        painter_.Paint(show_, backSurface, canvas);
        lookOnSurface_ = look;
        surfaceWidth_ = backSurface.Width();
        surfaceHeight_ = backSurface.Height();
    }
    show_.Advance();
    return !sameFrame;
}

int SaverSession::UnchangedTicksAhead(int limit) const {
    if (!lookOnSurface_) return 0;
    if (!musicFile_.empty()) limit = std::min(limit, kTicksPerMusicCheck - 1);
    return show_.TicksShowing(*lookOnSurface_, limit);
}

void SaverSession::SkipUnchangedTicks(int count) {
    for (int i = 0; i < count; ++i) show_.Advance();
}

void SaverSession::PrepareAhead(TextCanvas& canvas) {
    if (!fontResolved_) {
        canvas.SetFont(CaptionFont());
        canvas.TextHeight("Ag");
        fontResolved_ = true;
        return;
    }
    show_.PrepareNextSet();
}

void SaverSession::TickEightBit(EightBitFrame& frame, Surface& out, TextCanvas& canvas) {
    CheckMusic();
    frame.Draw(show_, canvas, out);
    lookOnSurface_.reset();
    show_.Advance();
}

void SaverSession::Resize(ScreenGeometry geometry) {
    show_.SetGeometry(geometry);
    painter_.Forget();
    lookOnSurface_.reset();
}

void SaverSession::Finish() {
    if (music_) {
        music_->Close();
        musicFile_.clear();
    }
    if (choices_.clearsRunningFlag) {
        settings_.WriteBool(settings_names::kCommon, settings_names::kIsRunning, false);
    }
}

}  // namespace ravelmoor
