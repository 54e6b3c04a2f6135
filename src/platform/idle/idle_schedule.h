#pragma once

namespace ravelmoor::idle {

// When the idle copy starts a show: the rules alone, fed with what the
// session says (idle, active again), what the show did (started, ended)
// and what inhibitors say, and answering with what to do next.
//
// A show starts only when the session goes idle, never merely because one
// ended: a show that ends at once (another copy already runs, the display
// refused it) must not be started over and over, so after a show the copy
// waits for input and then for the next idle period. An application that
// inhibits idle (a playing video) holds the show back; once the last
// inhibitor goes while nobody has touched anything, the wait starts again
// from there, as the desktops' own savers do.
class IdleSchedule {
public:
    enum class Action {
        None,
        StartShow,
        ArmTimer,     // start the wait of the idle time from now
        CancelTimer,  // that wait is no longer wanted
    };

    // The session has had no input for the idle time. `inhibited`: an
    // application asks for the screen saver to stay off.
    Action SessionIdle(bool inhibited);
    // Input came.
    Action SessionActive();
    // The show the copy started has ended (or could not start).
    void ShowEnded();
    // An inhibitor went; `stillInhibited` after it.
    Action InhibitorReleased(bool stillInhibited);
    // The wait armed by ArmTimer has run out.
    Action TimerFired(bool inhibited);

    bool ShowRunning() const { return showRunning_; }

private:
    Action StartUnlessInhibited(bool inhibited);

    bool sessionIdle_ = false;
    bool showRunning_ = false;
    bool heldBack_ = false;  // idle, but an inhibitor kept the show off
    bool timerArmed_ = false;
};

}  // namespace ravelmoor::idle
