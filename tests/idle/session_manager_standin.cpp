// A stand-in for GNOME's session manager (gnome-session), which a headless
// shell does not run: it owns org.gnome.SessionManager on the session bus
// and answers IsInhibited as gnome-session does while one application
// inhibits idle (flag 8). SIGUSR1 lets that inhibitor go, with the
// InhibitorRemoved signal gnome-session sends; SIGTERM ends it.
#include <poll.h>
#include <sys/signalfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>

namespace {

bool inhibited = true;

int IsInhibited(sd_bus_message* call, void*, sd_bus_error*) {
    std::uint32_t flags = 0;
    const int r = sd_bus_message_read(call, "u", &flags);
    if (r < 0) return r;
    return sd_bus_reply_method_return(call, "b", inhibited && (flags & 8u) != 0);
}

const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("IsInhibited", "u", "b", IsInhibited, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("InhibitorRemoved", "o", 0), SD_BUS_VTABLE_END};

}  // namespace

int main() {
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGUSR1);
    sigprocmask(SIG_BLOCK, &handled, nullptr);
    const int signals = signalfd(-1, &handled, SFD_CLOEXEC);
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, "/org/gnome/SessionManager",
                                 "org.gnome.SessionManager", kVtable, nullptr) < 0 ||
        sd_bus_request_name(bus, "org.gnome.SessionManager", 0) < 0) {
        std::fputs("cannot be the session manager\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        sd_bus_flush(bus);
        pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0},
                         {signals, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (!(fds[1].revents & POLLIN)) continue;
        signalfd_siginfo info{};
        if (read(signals, &info, sizeof info) != sizeof info) continue;
        if (info.ssi_signo == SIGTERM) break;
        inhibited = false;
        sd_bus_emit_signal(bus, "/org/gnome/SessionManager", "org.gnome.SessionManager",
                           "InhibitorRemoved", "o", "/org/gnome/SessionManager/Inhibitor1");
        std::puts("released");
        std::fflush(stdout);
    }
    sd_bus_flush_close_unref(bus);
    return 0;
}
