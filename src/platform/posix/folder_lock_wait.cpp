#include "platform/posix/folder_lock_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace ravelmoor::posix {
namespace {

int OpenFolder(const char* folder) {
    int fd;
    do {
        fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// What the waiting thread and the thread that waits for it share. Whoever
// comes second cleans up: the waiter closes the folder when it was given
// up on, the caller takes the folder when the waiter was done first.
struct Wait {
    std::mutex mutex;
    int fd = -1;
    int doneWrite = -1;
    bool finished = false;
    bool givenUp = false;
    bool locked = false;
};

void WaitInKernel(const std::shared_ptr<Wait>& wait) {
    int rc;
    do {
        rc = ::flock(wait->fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    const std::lock_guard<std::mutex> guard(wait->mutex);
    wait->finished = true;
    wait->locked = rc == 0;
    if (wait->givenUp) {
        ::close(wait->fd);
    } else {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wait->doneWrite, &byte, 1);
    }
    ::close(wait->doneWrite);
}

}  // namespace

FolderLockResult LockFolderWithin(const char* folder, std::chrono::milliseconds patience,
                                  int quitFd, bool quitting) {
    const int fd = OpenFolder(folder);
    if (fd < 0) return {};
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return {fd, FolderLockEnd::kLocked};
    const bool busy = errno == EWOULDBLOCK;
    if (!busy || quitting || patience.count() <= 0) {
        ::close(fd);
        if (!busy) return {-1, FolderLockEnd::kFailed};
        return {-1, quitting ? FolderLockEnd::kQuit : FolderLockEnd::kTimedOut};
    }

    int done[2];
    if (::pipe2(done, O_CLOEXEC) != 0) {
        ::close(fd);
        return {};
    }
    auto wait = std::make_shared<Wait>();
    wait->fd = fd;
    wait->doneWrite = done[1];
    try {
        std::thread(WaitInKernel, wait).detach();
    } catch (const std::system_error&) {
        ::close(done[0]);
        ::close(done[1]);
        ::close(fd);
        return {};
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    FolderLockEnd end = FolderLockEnd::kTimedOut;
    int quitWatched = quitFd;
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd watched[2] = {{done[0], POLLIN, 0}, {quitWatched, POLLIN, 0}};
        const int ready = ::poll(watched, 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) {
            end = FolderLockEnd::kFailed;
            break;
        }
        if (ready <= 0) continue;
        if (watched[1].revents & POLLIN) {
            end = FolderLockEnd::kQuit;
            break;
        }
        if (watched[0].revents) break;  // the waiter is done
        // The quit descriptor failed: the clock alone ends the wait.
        quitWatched = -1;
    }

    FolderLockResult result;
    {
        const std::lock_guard<std::mutex> guard(wait->mutex);
        if (wait->finished) {
            // Got in the end, also when the time ran out or a quit came at
            // the same moment: a lock in hand is used, not thrown away.
            if (wait->locked) {
                result = {fd, FolderLockEnd::kLocked};
            } else {
                ::close(fd);
                result = {-1, FolderLockEnd::kFailed};
            }
        } else {
            wait->givenUp = true;
            result = {-1, end};
        }
    }
    ::close(done[0]);
    return result;
}

}  // namespace ravelmoor::posix
