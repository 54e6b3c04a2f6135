#include "platform/qt/display_music_player.h"

namespace ravelmoor::qt {

DisplayMusicPlayer::DisplayMusicPlayer(std::unique_ptr<MusicPlayer> player,
                                       std::unique_ptr<MusicTurn> turn,
                                       std::function<bool()> mayTakeOver, Clock::duration lookEvery)
    : player_(std::move(player)),
      turn_(std::move(turn)),
      mayTakeOver_(std::move(mayTakeOver)),
      lookEvery_(lookEvery) {}

DisplayMusicPlayer::~DisplayMusicPlayer() { Close(); }

void DisplayMusicPlayer::Open(const std::string& fileName) {
    Close();
    if (!turn_->TryTake()) {
        fileName_ = fileName;
        lookedAt_ = Clock::now();
        state_ = State::Waiting;
        return;
    }
    try {
        player_->Open(fileName);
    } catch (...) {
        turn_->Release();  // as GiveUp, but the show hears of it from the throw
        throw;
    }
    fileName_ = fileName;
    state_ = State::Playing;
}

void DisplayMusicPlayer::Play() {
    switch (state_) {
        case State::Playing:
            player_->Play();
            return;
        case State::Waiting:
            return;  // it starts when this copy takes the turn over
        case State::Closed:
            throw MusicError("No music open");
    }
}

bool DisplayMusicPlayer::Stopped() noexcept {
    switch (state_) {
        case State::Playing:
            if (player_->OpenFailed()) {
                GiveUp();
                return false;
            }
            return player_->Stopped();
        case State::Waiting:
            TakeOver();
            return false;
        case State::Closed:
            return false;
    }
    return false;
}

bool DisplayMusicPlayer::OpenFailed() noexcept {
    if (state_ == State::Playing && player_->OpenFailed()) GiveUp();
    return gaveUp_;
}

// A file that does not play here plays nowhere: the turn goes back, and the
// copies waiting for it give up on it in their turn.
void DisplayMusicPlayer::GiveUp() noexcept {
    Close();
    gaveUp_ = true;
}

void DisplayMusicPlayer::TakeOver() noexcept {
    const Clock::time_point now = Clock::now();
    if (now - lookedAt_ < lookEvery_) return;
    lookedAt_ = now;
    if (mayTakeOver_ && !mayTakeOver_()) return;
    if (!turn_->TryTake()) return;
    try {
        player_->Open(fileName_);
        player_->Play();
        state_ = State::Playing;
    } catch (...) {
        GiveUp();
    }
}

void DisplayMusicPlayer::Close() noexcept {
    player_->Close();
    turn_->Release();
    fileName_.clear();
    state_ = State::Closed;
    gaveUp_ = false;
}

}  // namespace ravelmoor::qt
