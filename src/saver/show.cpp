#include "saver/show.h"

#include "gfx/draw.h"
#include "saver/colour_table.h"

namespace ravelmoor {

Show::Show(ShowContent& content, ShowSpeed speed, PlacementRandom& random, ScreenGeometry geometry)
    : content_(content), speed_(speed), random_(random), geometry_(geometry) {}

void Show::Start() {
    BuildShow();
    NextPictureSet();
    titleCountdown_ = speed_.TitlePauseFrames();
    LoadColoursOf(0);
}

void Show::LoadColoursOf(std::int32_t set) {
    coloursOf_ = set;
    coloursReady_ = false;
    ++display_.loads;
}

const DisplayColourTables& Show::Display() const {
    if (!coloursReady_) {
        ImageList& list = content_.sets[static_cast<std::size_t>(coloursOf_)];
        if (!list.colourTableBuilt) BuildColourTable(list);
        display_.current = list.colourTable;
        display_.fallback = list.colourTable;
        coloursReady_ = true;
    }
    return display_;
}

bool Show::PrepareNextSet() {
    if (sets_.empty()) return false;
    const std::size_t next = static_cast<std::size_t>(current_ + 1) % sets_.size();
    return content_.sets[next].EnsurePictures();
}

void Show::BuildShow() {
    sets_.clear();
    sets_.reserve(kPictureSetCount);  // the sets keep pointers into content_, not into sets_
    for (std::size_t i = 0; i < kPictureSetCount; ++i) {
        sets_.emplace_back(content_.sets[i], content_.captions[i], /*captionAtFoot=*/i == 0);
    }
    current_ = -1;
}

void Show::NextPictureSet() {
    current_ += 1;
    if (current_ > static_cast<std::int32_t>(sets_.size()) - 1) {
        current_ = 0;
        titleCountdown_ = speed_.TitlePauseFrames();
    }
    random_.Reseed();
    // Decoded ahead of time as a rule (PrepareNextSet); here at the latest.
    content_.sets[static_cast<std::size_t>(current_)].EnsurePictures();
    PictureSet& s = CurrentSet();
    const PictureItem& first = s.Images().items[0];
    const std::int32_t w = first.Width();
    const std::int32_t h = first.Height();
    if (current_ == 0) {
        s.Activate(geometry_.screenWidth / 2 - w / 2, geometry_.screenHeight / 2 - h / 2);
    } else {
        // Left first, then top: the order the numbers are drawn in counts.
        const std::int32_t left = RandomPosition(random_, geometry_.clientWidth - w);
        const std::int32_t top = RandomPosition(random_, geometry_.clientHeight - h);
        s.Activate(left, top);
    }
    LoadColoursOf(current_);
}

bool Show::BackgroundShown() const { return current_ == 0 && !content_.background.items.empty(); }

std::int32_t Show::BackgroundLeft() const {
    return geometry_.screenWidth / 2 - content_.background.items[0].Width() / 2;
}

void Show::Step(Surface& surface, TextCanvas& canvas) {
    Draw(surface, canvas);
    Advance();
}

void Show::Draw(Surface& surface, TextCanvas& canvas) const {
    if (BackgroundShown()) DrawPlain(surface, BackgroundLeft(), 10, content_.background.items[0]);
    Current().Draw(surface, canvas);
}

void Show::Advance() {
    PictureSet& s = CurrentSet();
    s.Advance(speed_);
    if (s.State() == PictureSetState::Finished) {
        if (titleCountdown_ <= 0) {
            NextPictureSet();
        } else {
            titleCountdown_ -= 1;
        }
    }
}

ShowLook Show::Look() const { return LookWith(Current()); }

ShowLook Show::LookWith(const PictureSet& s) const {
    ShowLook look;
    look.set = current_;
    look.left = s.Left();
    look.top = s.Top();
    look.pictures = s.Look();
    look.backgroundShown = BackgroundShown();
    look.backgroundLeft = look.backgroundShown ? BackgroundLeft() : 0;
    return look;
}

int Show::TicksShowing(const ShowLook& look, int limit) const {
    PictureSet set = Current();  // a copy that runs ahead of the show
    std::int32_t countdown = titleCountdown_;
    int ticks = 0;
    while (ticks < limit && LookWith(set) == look) {
        ++ticks;
        set.Advance(speed_);
        if (set.State() == PictureSetState::Finished) {
            if (countdown <= 0) break;  // this tick's step changes set
            countdown -= 1;
        }
    }
    return ticks;
}

ShowSnapshot Show::Snapshot() const {
    const PictureSet& s = Current();
    return ShowSnapshot{current_, s.State(), s.Alpha(),      s.TextAlpha(),
                        s.Left(), s.Top(),   titleCountdown_};
}

}  // namespace ravelmoor
