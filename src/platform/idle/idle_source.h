#pragma once

#include <functional>
#include <string>
#include <utility>

namespace ravelmoor::idle {

enum class IdleChange {
    Idle,    // no input for the idle time
    Active,  // input again
};

// Where the idle copy learns that the session went idle: a Wayland
// compositor's idle protocol, GNOME's idle monitor on the session bus, or
// the X server's idle counter. Each tells of changes only, as they come;
// none is asked in a loop.
class IdleSource {
public:
    using Listener = std::function<void(IdleChange)>;
    virtual ~IdleSource() = default;

    // What the source is, for the line the copy says when it starts.
    virtual std::string Name() const = 0;
    // The descriptor to wait on; -1 for a source on the session bus, whose
    // messages come with the bus's own.
    virtual int Fd() const = 0;
    // Sends what is queued, before the wait.
    virtual void Flush() {}
    // Handles what came (`ready`: the descriptor was readable or hung up);
    // false once the display or the monitor is gone.
    virtual bool Dispatch(bool ready) = 0;
    virtual std::string LostReason() const = 0;

    void OnChange(Listener listener) { listener_ = std::move(listener); }

protected:
    void Tell(IdleChange change) {
        if (listener_) listener_(change);
    }

private:
    Listener listener_;
};

}  // namespace ravelmoor::idle
