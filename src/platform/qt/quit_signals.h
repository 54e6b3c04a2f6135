#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace ravelmoor::qt {

// The quit signals (platform/posix/quit_signal_pipe.h) seen by Qt's event
// loop: each one caught calls the run's own way out.
class QuitSignals : public QObject {
public:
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
