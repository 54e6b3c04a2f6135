#include "platform/posix/quit_signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace ravelmoor::posix {
namespace {

// The pipe's ends and whether a signal came. A signal handler reaches
// nothing but globals, so these are the process's one piece of global
// state; the ends are written once, before any handler is installed.
int readEnd = -1;
volatile std::sig_atomic_t writeEnd = -1;
volatile std::sig_atomic_t signalCaught = 0;

void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    signalCaught = 1;
    const char byte = static_cast<char>(signalNumber);
    // The pipe never blocks; when it is full a byte is already waiting.
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

void CatchQuitSignals() {
    if (readEnd >= 0) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("ravelmoor: pipe for signals");
        return;
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        sigaction(signalNumber, &action, nullptr);
    }
}

int QuitSignalFd() { return readEnd; }

bool TakeQuitSignals() {
    if (readEnd < 0) return false;
    char bytes[64];
    bool caught = false;
    while (read(readEnd, bytes, sizeof bytes) > 0) caught = true;
    return caught;
}

bool QuitSignalCaught() { return signalCaught != 0; }

}  // namespace ravelmoor::posix
