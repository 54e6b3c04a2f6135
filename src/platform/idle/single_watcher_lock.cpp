/*
 * Takes an exclusive flock on a file named after the display and keeps the descriptor open for the
 * object's life, as closing it drops the lock.
 */
#include "platform/idle/single_watcher_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace ravelmoor::idle {

// ":0" gives "ravelmoor-idle-_0". The cast matters because isalnum is undefined for negative char
// values.
std::string WatcherLockName(std::string_view display) {
    std::string name = "ravelmoor-idle-";
    for (const char c : display) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
        name += plain ? c : '_';
    }
    return name;
}

SingleWatcherLock::SingleWatcherLock(std::string_view display) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return;
    const std::string path = std::string(runtime) + "/" + WatcherLockName(display);
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // held_ starts as true, so a file that cannot be opened does not stop the copy from running.
    if (fd_ < 0) return;
    held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

SingleWatcherLock::~SingleWatcherLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace ravelmoor::idle
