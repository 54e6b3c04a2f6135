#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace ravelmoor::qt {

// SIGTERM, SIGINT and SIGHUP end a run as closing its window does: a host
// stops its saver with SIGTERM, log-out hangs up, a terminal interrupts.
// The handler only writes a byte into a pipe (nothing else is safe in a
// signal handler); the event loop reads it and calls the run's own way
// out, so the running flag is cleared and the pointer comes back.
class QuitSignals : public QObject {
public:
    // Catches the three signals from now on. Call it first thing in main:
    // a signal caught before the event loop runs waits in the pipe, where
    // an uncaught one would end the program with the flag still set.
    static void Catch();

    // Calls `quit` from the event loop for every signal caught, also for
    // one caught before it was built. Needs the application object.
    explicit QuitSignals(std::function<void()> quit);
    ~QuitSignals() override;

private:
    void ReadSignals();

    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace ravelmoor::qt
