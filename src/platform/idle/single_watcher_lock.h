#pragma once

#include <string>
#include <string_view>

namespace ravelmoor::idle {

// One idle copy per display: turned on twice (a user unit and an autostart
// entry), the second copy would only start shows the running flag turns
// away. A lock in the user's runtime folder, named after the display,
// held while the copy runs and dropped by the system when it ends.
class SingleWatcherLock {
public:
    // Tries to take the lock for `display` (WAYLAND_DISPLAY or DISPLAY).
    explicit SingleWatcherLock(std::string_view display);
    ~SingleWatcherLock();
    SingleWatcherLock(const SingleWatcherLock&) = delete;
    SingleWatcherLock& operator=(const SingleWatcherLock&) = delete;

    // False when another copy holds it. With no runtime folder nothing is
    // locked and every copy runs.
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = true;
};

// The lock file's name for a display: "ravelmoor-idle-" and the display's
// name with every character other than letters, digits, '.' and '-' as '_'
// (a WAYLAND_DISPLAY may be a full path).
std::string WatcherLockName(std::string_view display);

}  // namespace ravelmoor::idle
