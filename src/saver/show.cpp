#include "saver/show.h"

#include "app/settings_names.h"
#include "gfx/draw.h"
#include "saver/background_music.h"
#include "settings/settings_file.h"

namespace ravelmoor {

Show::Show(ShowContent& content, const SettingsFile& settings, PlacementRandom& random,
           MusicPlayer* music, ScreenGeometry geometry)
    : content_(content), settings_(settings), random_(random), music_(music), geometry_(geometry) {}

void Show::Start() {
    BuildShow();
    NextPictureSet();
    FTitleCountdown = speed_.HoldFrames * 10;
    display_.Load(content_.sets[0].colourTable);
}

void Show::BuildShow() {
    FPictureSets.clear();
    for (int i = 0; i < kPictureSetCount; ++i) {
        auto set = std::make_unique<TPictureSet>(content_.sets[static_cast<std::size_t>(i)]);
        set->FCaption = content_.captions[static_cast<std::size_t>(i)];
        if (i == 0) set->FCaptionAtFoot = true;
        FPictureSets.push_back(std::move(set));
    }
    FCurrent = -1;
    speed_ = ShowSpeed::FromSetting(settings_.ReadInteger(
        settings_names::kGraphics, settings_names::kSpeed, settings_names::kDefaultSpeed));
    if (music_) StartMusic(settings_, *music_);
}

void Show::NextPictureSet() {
    FCurrent += 1;
    if (FCurrent > static_cast<std::int32_t>(FPictureSets.size()) - 1) {
        FCurrent = 0;
        FTitleCountdown = speed_.HoldFrames * 10;
    }
    random_.Reseed();
    TPictureSet& s = Current();
    const PictureItem& first = s.FImages->items[0];
    const std::int32_t w = first.Width();
    const std::int32_t h = first.Height();
    if (FCurrent == 0) {
        s.FLeft = geometry_.screenWidth / 2 - w / 2;
        s.FTop = geometry_.screenHeight / 2 - h / 2;
    } else {
        s.FLeft = RandomPosition(random_, geometry_.clientWidth - w);
        s.FTop = RandomPosition(random_, geometry_.clientHeight - h);
    }
    s.FState = kFadeIn;
    s.FAlpha = 0;
    display_.Load(s.FImages->colourTable);
}

void Show::Step(Surface& surface, TextCanvas& canvas) {
    if (FCurrent == 0 && !content_.background.items.empty()) {
        const PictureItem& background = content_.background.items[0];
        DrawPlain(surface, geometry_.screenWidth / 2 - background.Width() / 2, 10, background);
    }
    TPictureSet& s = Current();
    s.Draw(surface, canvas);
    s.Advance(speed_);
    if (s.FState == kFinished) {
        if (FTitleCountdown <= 0) {
            NextPictureSet();
        } else {
            FTitleCountdown -= 1;
        }
    }
}

}  // namespace ravelmoor
