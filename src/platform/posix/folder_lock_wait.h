#pragma once

#include <chrono>

namespace ravelmoor::posix {

// How a wait for a folder's lock ended.
enum class FolderLockEnd {
    kLocked,
    kFailed,    // the folder could not be opened or locked at all
    kTimedOut,  // another holder kept it for the whole patience
    kQuit,      // the quit descriptor turned readable, or the program was quitting
};

struct FolderLockResult {
    int fd = -1;  // the folder, locked, when `end` is kLocked; the caller closes it
    FolderLockEnd end = FolderLockEnd::kFailed;
};

// Takes an exclusive flock on the folder, waiting for another holder at
// most `patience`. The wait ends at once when `quitFd` (-1 for none) turns
// readable; nothing is read from it, so whatever watches it still sees why.
// With `quitting`, or no patience, there is no wait at all: the lock is
// taken only when it is free now.
//
// flock has no time limit, and a loop of non-blocking tries would let a
// writer that locks again at once starve a waiter, so a busy lock is waited
// for in the kernel, on a thread of its own, while this thread watches the
// clock and `quitFd`. A thread given up on keeps waiting and lets the lock
// go as soon as it gets it.
FolderLockResult LockFolderWithin(const char* folder, std::chrono::milliseconds patience,
                                  int quitFd, bool quitting);

}  // namespace ravelmoor::posix
