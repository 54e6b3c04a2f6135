/*
 * Runs the idle copy from its start to its end. It takes the lock for the display, opens an idle
 * source and the inhibitors, then waits in one poll loop for signals, the source, the bus, the
 * show's end and the timer. Events go to IdleSchedule, and the action it returns is carried out by
 * apply, which starts the show or sets the timer. The loop ends on a quit signal, with 0, or on a
 * lost connection, with 1.
 */
#include "platform/idle/idle_watcher.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/idle/desktop_inhibitors.h"
#include "platform/idle/idle_schedule.h"
#include "platform/idle/mutter_idle.h"
#include "platform/idle/screensaver_service.h"
#include "platform/idle/session_bus.h"
#include "platform/idle/show_child.h"
#include "platform/idle/single_watcher_lock.h"
#include "platform/idle/wayland_idle.h"
#include "platform/idle/x11_hosts.h"
#include "platform/idle/x11_idle.h"
#include "platform/posix/quit_signal_pipe.h"

namespace ravelmoor::idle {
namespace {

// An unset variable and an empty one look the same to the callers.
std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// The session's idle source: on Wayland the compositor's protocol, else
// GNOME's monitor on the bus; on X11 the server's counter.
std::unique_ptr<IdleSource> OpenSource(bool wayland, SessionBus* bus, std::uint32_t ms,
                                       std::string& why) {
    // `why` gathers the reasons of each source tried, for the message printed when none opens.
    if (!wayland) return X11Idle::Open(ms, why);
    if (auto source = WaylandIdle::Open(ms, why)) return source;
    if (!bus) return nullptr;
    std::string busWhy;
    auto source = MutterIdle::Open(*bus, ms, busWhy);
    if (!source) why += ", and " + busWhy;
    return source;
}

// The wait that starts again once the last inhibitor has gone.
class RestartedWait {
public:
    RestartedWait() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}
    ~RestartedWait() {
        if (fd_ >= 0) close(fd_);
    }
    int Fd() const { return fd_; }
    // Only it_value is set, so the timer fires once. Arming again replaces the earlier wait.
    void Arm(std::uint32_t seconds) {
        itimerspec when{};
        when.it_value.tv_sec = seconds;
        timerfd_settime(fd_, 0, &when, nullptr);
    }
    void Cancel() {
        // An it_value of zero disarms a timerfd.
        const itimerspec never{};
        timerfd_settime(fd_, 0, &never, nullptr);
    }
    // The descriptor does not block, so this is false when nothing has expired, as when the wait
    // was cancelled after poll had reported it ready.
    bool Take() {
        std::uint64_t expirations = 0;
        return read(fd_, &expirations, sizeof expirations) == sizeof expirations;
    }

private:
    int fd_;
};

}  // namespace

int WatchForIdle(const WatchRequest& request) {
    const bool wayland = !Env("WAYLAND_DISPLAY").empty();
    if (!wayland && Env("DISPLAY").empty()) {
        std::fputs("ravelmoor: no display found (DISPLAY and WAYLAND_DISPLAY are unset)\n", stderr);
        return 1;
    }
    // Held until the function returns, so the display stays claimed for the whole watch.
    const SingleWatcherLock lock(wayland ? Env("WAYLAND_DISPLAY") : Env("DISPLAY"));
    if (!lock.Held()) {
        std::puts("ravelmoor: another idle copy already watches this display");
        return 0;
    }
    std::unique_ptr<SessionBus> bus = SessionBus::Open();
    if (!wayland) {
        const std::string host = RunningX11Host(bus.get());
        if (!host.empty()) {
            std::printf("ravelmoor: %s already starts a screen saver on idle; leaving it to it\n",
                        host.c_str());
            return 0;
        }
    }
    std::string why;
    // The product fits 32 bits only up to kLongestIdleSeconds: 4294967 s gives 4294967000 ms, just
    // below 4294967296.
    std::unique_ptr<IdleSource> source =
        OpenSource(wayland, bus.get(), request.seconds * 1000u, why);
    if (!source) {
        std::fprintf(stderr, "ravelmoor: cannot tell when the session is idle: %s\n", why.c_str());
        return 1;
    }
    DesktopInhibitors inhibitors(bus.get());
    // Has to come before Describe, which names the service only once it is offered.
    if (!DesktopOffersScreenSaver(Env("XDG_CURRENT_DESKTOP"))) inhibitors.OfferService();
    const std::string honoured = inhibitors.Describe();
    std::printf("ravelmoor: the show starts after %u s without input (%s%s%s)\n", request.seconds,
                source->Name().c_str(), honoured.empty() ? "" : "; honouring ", honoured.c_str());
    std::fflush(stdout);

    IdleSchedule schedule;
    ShowChild show(request.program);
    RestartedWait wait;
    const auto apply = [&](IdleSchedule::Action action) {
        switch (action) {
            case IdleSchedule::Action::StartShow:
                if (show.Start()) {
                    inhibitors.SetShowRunning(true);
                } else {
                    // The schedule already counts the show as running and must be told that it is
                    // not.
                    schedule.ShowEnded();
                }
                break;
            case IdleSchedule::Action::ArmTimer:
                wait.Arm(request.seconds);
                break;
            case IdleSchedule::Action::CancelTimer:
                wait.Cancel();
                break;
            case IdleSchedule::Action::None:
                break;
        }
    };
    source->OnChange([&](IdleChange change) {
        apply(change == IdleChange::Idle ? schedule.SessionIdle(inhibitors.Inhibited())
                                         : schedule.SessionActive());
    });
    // Asked again on each release, since another application may still be inhibiting.
    inhibitors.OnReleased([&] { apply(schedule.InhibitorReleased(inhibitors.Inhibited())); });

    // What came before the first wait (an X server already idle that long).
    bool alive = source->Dispatch(false);
    std::string lost = alive ? std::string() : source->LostReason();
    while (lost.empty()) {
        source->Flush();
        std::vector<pollfd> fds;
        // The order matters: readyAt below picks entries by position, 1 for the source, 3 for the
        // show's end and 4 for the timer. poll ignores entries with a negative descriptor, so a
        // missing bus or a source without its own needs no special case.
        fds.push_back({posix::QuitSignalFd(), POLLIN, 0});
        fds.push_back({source->Fd(), POLLIN, 0});
        fds.push_back({bus ? bus->Fd() : -1, static_cast<short>(bus ? bus->Events() : 0), 0});
        fds.push_back({show.EndFd(), POLLIN, 0});
        fds.push_back({wait.Fd(), POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), bus ? bus->TimeoutMs() : -1);
        // An interrupted poll goes on to the signal check; revents are still 0, so no descriptor
        // counts as ready.
        if (ready < 0 && errno != EINTR) {
            lost = "cannot wait";
            break;
        }
        if (posix::QuitSignalCaught()) break;
        const auto readyAt = [&](std::size_t i) {
            return fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        };
        if (readyAt(1) && !source->Dispatch(true)) {
            lost = source->LostReason();
            break;
        }
        // Runs on every pass, not only when the descriptor is ready, because poll may also have
        // returned for the bus's own timeout.
        if (bus && !bus->Process()) {
            lost = "lost the session bus";
            break;
        }
        // A source on the bus has descriptor -1 and never passes the check above; here it can
        // report its loss after the bus messages are handled.
        if (!source->Dispatch(false)) {
            lost = source->LostReason();
            break;
        }
        // Done before the timer is looked at, so TimerFired does not take a show that has just
        // ended for a running one.
        if (readyAt(3) && show.Reap()) {
            schedule.ShowEnded();
            inhibitors.SetShowRunning(false);
        }
        if (readyAt(4) && wait.Take()) apply(schedule.TimerFired(inhibitors.Inhibited()));
    }
    // A signal or a lost session ends the show this copy started.
    show.Stop();
    if (!lost.empty()) {
        std::fprintf(stderr, "ravelmoor: %s\n", lost.c_str());
        return 1;
    }
    return 0;
}

}  // namespace ravelmoor::idle
