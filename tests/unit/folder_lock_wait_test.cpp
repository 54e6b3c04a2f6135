#include "platform/posix/folder_lock_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "temp_folder.h"

namespace ravelmoor::posix {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TempFolder;

// Another holder of the folder's lock. A second open of the folder is a
// lock of its own, which excludes this process's other opens as it would
// another process's.
class Holder {
public:
    explicit Holder(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~Holder() { Release(); }
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A stand-in for the quit signals' pipe.
class QuitPipe {
public:
    QuitPipe() { EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0); }
    ~QuitPipe() {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    int ReadEnd() const { return ends_[0]; }
    void Signal() { EXPECT_EQ(::write(ends_[1], "x", 1), 1); }
    bool Readable() const {
        pollfd p{ends_[0], POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }

private:
    int ends_[2] = {-1, -1};
};

// Whether the folder's lock is free for a new holder right now.
bool LockIsFree(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool isFree = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return isFree;
}

std::chrono::milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

TEST(FolderLockWait, FreeLockIsTakenAndHeldUntilClosedAlsoWhenQuitting) {
    TempFolder dir;
    for (const bool quitting : {false, true}) {
        SCOPED_TRACE(quitting ? "quitting" : "not quitting");
        const FolderLockResult lock = LockFolderWithin(dir.path().c_str(), 5s, -1, quitting);
        ASSERT_EQ(lock.end, FolderLockEnd::kLocked);
        EXPECT_FALSE(LockIsFree(dir.path()));
        ::close(lock.fd);
        EXPECT_TRUE(LockIsFree(dir.path()));
    }
}

TEST(FolderLockWait, MissingFolderFailsWithoutWaiting) {
    TempFolder dir;
    const FolderLockResult lock = LockFolderWithin((dir.path() / "gone").c_str(), 5s, -1, false);
    EXPECT_EQ(lock.end, FolderLockEnd::kFailed);
    EXPECT_EQ(lock.fd, -1);
}

TEST(FolderLockWait, WaitsForAHolderThatLetsGo) {
    TempFolder dir;
    Holder holder(dir.path());
    std::thread releaser([&] {
        std::this_thread::sleep_for(200ms);
        holder.Release();
    });
    const FolderLockResult lock = LockFolderWithin(dir.path().c_str(), 60s, -1, false);
    releaser.join();
    ASSERT_EQ(lock.end, FolderLockEnd::kLocked);
    EXPECT_FALSE(LockIsFree(dir.path()));
    ::close(lock.fd);
}

// A holder that never lets go: the wait ends when the patience runs out,
// not before, and the waiter given up on does not keep the lock once the
// holder is gone.
TEST(FolderLockWait, EndsWhenThePatienceRunsOutAndLeavesNothingHeld) {
    TempFolder dir;
    Holder holder(dir.path());
    const Clock::time_point start = Clock::now();
    const FolderLockResult lock = LockFolderWithin(dir.path().c_str(), 300ms, -1, false);
    const auto waited = Since(start);
    EXPECT_EQ(lock.end, FolderLockEnd::kTimedOut);
    EXPECT_EQ(lock.fd, -1);
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 30s) << "the wait did not end with its patience";

    holder.Release();
    const FolderLockResult later = LockFolderWithin(dir.path().c_str(), 30s, -1, false);
    ASSERT_EQ(later.end, FolderLockEnd::kLocked);
    ::close(later.fd);
}

TEST(FolderLockWait, WithoutPatienceABusyLockIsGivenUpAtOnce) {
    TempFolder dir;
    Holder holder(dir.path());
    const Clock::time_point start = Clock::now();
    const FolderLockResult lock = LockFolderWithin(dir.path().c_str(), 0ms, -1, false);
    EXPECT_EQ(lock.end, FolderLockEnd::kTimedOut);
    EXPECT_EQ(lock.fd, -1);
    EXPECT_LT(Since(start), 30s);
    holder.Release();
    const FolderLockResult free = LockFolderWithin(dir.path().c_str(), 0ms, -1, false);
    ASSERT_EQ(free.end, FolderLockEnd::kLocked);
    ::close(free.fd);
}

// A quit ends the wait long before the patience, whether it comes during
// the wait or came before it; the quit descriptor is left for whoever
// watches it.
TEST(FolderLockWait, QuitEndsTheWaitAtOnceAndStaysReadable) {
    struct Case {
        const char* name;
        bool signalBefore;
        bool signalDuring;
        bool quitting;
    };
    const Case cases[] = {
        {"quit signalled during the wait", false, true, false},
        {"quit signalled before the wait", true, false, false},
        {"program already quitting, descriptor empty", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        Holder holder(dir.path());
        QuitPipe quit;
        if (c.signalBefore) quit.Signal();
        std::thread signaller([&] {
            if (!c.signalDuring) return;
            std::this_thread::sleep_for(100ms);
            quit.Signal();
        });
        const Clock::time_point start = Clock::now();
        const FolderLockResult lock =
            LockFolderWithin(dir.path().c_str(), 60s, quit.ReadEnd(), c.quitting);
        const auto waited = Since(start);
        signaller.join();
        EXPECT_EQ(lock.end, FolderLockEnd::kQuit);
        EXPECT_EQ(lock.fd, -1);
        EXPECT_LT(waited, 30s) << "the quit did not end the wait";
        EXPECT_EQ(quit.Readable(), c.signalBefore || c.signalDuring);
    }
}

}  // namespace
}  // namespace ravelmoor::posix
