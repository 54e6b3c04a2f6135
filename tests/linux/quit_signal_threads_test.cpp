// The quit signals caught on a thread other than the one that asks for
// them, as in the program, where the kernel hands a signal to any thread
// that does not block it (the audio library's, Qt's X11 reader). Built
// with ThreadSanitizer, which ends the run with a report when the handler
// and a reader touch the same data without synchronisation.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/posix/quit_signal_pipe.h"

namespace {

int failures = 0;

void Expect(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "FAIL: %s\n", what);
    ++failures;
}

}  // namespace

int main() {
    using namespace ravelmoor::posix;
    CatchQuitSignals();
    Expect(!QuitSignalCaught(), "a signal counts as caught before any came");
    Expect(!TakeQuitSignals(), "the pipe holds a signal before any came");

    // The main thread blocks the signals and each one is sent to the
    // worker, which keeps running until the main thread has seen it. The
    // worker says when it takes signals: a thread may start with them
    // blocked, and one sent before would wait for as long as it is not
    // scheduled.
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&quitSignals, s);
    pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);
    std::atomic<bool> ready{false};
    std::atomic<bool> seen{false};
    std::thread worker([&] {
        pthread_sigmask(SIG_UNBLOCK, &quitSignals, nullptr);
        ready.store(true);
        while (!seen.load()) usleep(1000);
    });
    while (!ready.load()) usleep(1000);
    for (const int s : {SIGTERM, SIGHUP}) {
        pthread_kill(worker.native_handle(), s);
        for (int i = 0; i < 10000 && !QuitSignalCaught(); ++i) usleep(1000);
        Expect(QuitSignalCaught(), "a signal caught on another thread was not seen");
        bool taken = false;
        for (int i = 0; i < 10000 && !taken; ++i) {
            taken = TakeQuitSignals();
            if (!taken) usleep(1000);
        }
        Expect(taken, "a signal caught on another thread left nothing in the pipe");
        Expect(!TakeQuitSignals(), "the pipe was not emptied by taking its signals");
        Expect(QuitSignalCaught(), "taking the signals forgot that one had come");
    }
    seen.store(true);
    worker.join();
    if (failures == 0) std::puts("quit signals: caught on one thread, seen on another");
    return failures == 0 ? 0 : 1;
}
