#include "platform/posix/quit_signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace ravelmoor::posix {
namespace {

// The pipe's ends and whether a signal came. A signal handler reaches
// nothing but globals, so these are the process's one piece of global
// state; the ends are written once, before any handler is installed.
// The kernel runs a handler on whichever thread does not block the signal
// (the audio library's, the toolkit's X11 reader, a lock wait's), while
// the main thread reads the flag: a volatile sig_atomic_t is safe only
// with the thread it interrupts, so each is a lock-free atomic, which a
// handler may use as well.
std::atomic<int> readEnd{-1};
std::atomic<int> writeEnd{-1};
std::atomic<bool> signalCaught{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    signalCaught.store(true);
    const char byte = static_cast<char>(signalNumber);
    // The pipe never blocks; when it is full a byte is already waiting.
    [[maybe_unused]] const ssize_t written = write(writeEnd.load(), &byte, 1);
    errno = savedErrno;
}

}  // namespace

void CatchQuitSignals() {
    if (readEnd.load() >= 0) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("ravelmoor: pipe for signals");
        return;
    }
    writeEnd.store(ends[1]);
    readEnd.store(ends[0]);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        sigaction(signalNumber, &action, nullptr);
    }
}

int QuitSignalFd() { return readEnd.load(); }

bool TakeQuitSignals() {
    const int fd = readEnd.load();
    if (fd < 0) return false;
    char bytes[64];
    bool caught = false;
    while (read(fd, bytes, sizeof bytes) > 0) caught = true;
    return caught;
}

bool QuitSignalCaught() { return signalCaught.load(); }

}  // namespace ravelmoor::posix
