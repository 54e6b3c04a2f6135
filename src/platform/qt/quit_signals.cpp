#include "platform/qt/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace ravelmoor::qt {
namespace {

// The pipe's ends. A signal handler reaches nothing but globals, so these
// two are the process's one piece of global state; they are written once,
// before any handler is installed.
int readEnd = -1;
volatile std::sig_atomic_t writeEnd = -1;

void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // The pipe never blocks; when it is full a byte is already waiting.
    [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

void QuitSignals::Catch() {
    if (readEnd >= 0) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("ravelmoor: pipe for signals");
        return;  // the signals keep their default action: the program still ends
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

QuitSignals::QuitSignals(std::function<void()> quit) : quit_(std::move(quit)) {
    Catch();
    if (readEnd < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::ReadSignals);
    // A byte written before the notifier existed is seen at its first wait,
    // since the pipe is still readable then.
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::ReadSignals() {
    char bytes[64];
    bool caught = false;
    while (read(readEnd, bytes, sizeof bytes) > 0) caught = true;
    if (caught && quit_) quit_();
}

}  // namespace ravelmoor::qt
