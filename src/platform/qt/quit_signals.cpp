#include "platform/qt/quit_signals.h"

#include "platform/posix/quit_signal_pipe.h"

namespace ravelmoor::qt {

QuitSignals::QuitSignals(std::function<void()> quit) : quit_(std::move(quit)) {
    posix::CatchQuitSignals();
    const int fd = posix::QuitSignalFd();
    if (fd < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::ReadSignals);
    // A byte written before the notifier existed is seen at its first wait,
    // since the pipe is still readable then.
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::ReadSignals() {
    if (posix::TakeQuitSignals() && quit_) quit_();
}

}  // namespace ravelmoor::qt
