#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/music_turn.h"
#include "saver/music_player.h"

namespace ravelmoor::qt {

// The music of one copy among several on a display: it plays through the
// player it is given only while this copy holds the display's music turn.
//
// A copy without the turn plays nothing and opens no audio device, but
// tells the show its music is on, and looks for the turn again about once
// a second (at the show's music check). So when the copy that plays ends
// first (its monitor unplugged, its preview closed, a crash), another copy
// takes the music over and starts it from the beginning, instead of the
// rest of the run being silent. A copy whose run is ending never takes it
// over: a host stops all its copies at once, and music that began in one
// of them for an instant would be heard.
class DisplayMusicPlayer : public MusicPlayer {
public:
    using Clock = std::chrono::steady_clock;

    // `mayTakeOver` says whether the run goes on; `lookEvery` is the least
    // time between two looks for the turn.
    DisplayMusicPlayer(std::unique_ptr<MusicPlayer> player, std::unique_ptr<MusicTurn> turn,
                       std::function<bool()> mayTakeOver,
                       Clock::duration lookEvery = std::chrono::seconds(1));
    ~DisplayMusicPlayer() override;

    void Open(const std::string& fileName) override;
    void Play() override;
    bool Stopped() noexcept override;
    bool OpenFailed() noexcept override;
    void Close() noexcept override;

    // Whether this copy holds the turn (and so its music plays).
    bool HoldsTurn() const { return state_ == State::Playing; }

private:
    enum class State { Closed, Playing, Waiting };
    void TakeOver() noexcept;
    void GiveUp() noexcept;

    std::unique_ptr<MusicPlayer> player_;
    std::unique_ptr<MusicTurn> turn_;
    std::function<bool()> mayTakeOver_;
    Clock::duration lookEvery_;
    State state_ = State::Closed;
    std::string fileName_;
    bool gaveUp_ = false;  // the file did not play here, and is not tried again
    Clock::time_point lookedAt_{};
};

}  // namespace ravelmoor::qt
