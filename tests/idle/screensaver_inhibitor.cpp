// A program that keeps the screen saver off the way browsers and video
// players do: org.freedesktop.ScreenSaver.Inhibit on the session bus, and
// UnInhibit when it is told to stop (SIGTERM), or, with --vanish, no
// UnInhibit at all: it just leaves the bus, as a player that crashed does.
#include <systemd/sd-bus.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool vanish = argc > 1 && std::strcmp(argv[1], "--vanish") == 0;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        std::fputs("no session bus\n", stderr);
        return 1;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::uint32_t cookie = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                           "org.freedesktop.ScreenSaver", "Inhibit", &error, &reply, "ss",
                           "screensaver_inhibitor", "a video plays") < 0 ||
        sd_bus_message_read(reply, "u", &cookie) < 0) {
        std::fprintf(stderr, "Inhibit failed: %s\n", error.message ? error.message : "?");
        return 1;
    }
    sd_bus_message_unref(reply);
    std::printf("inhibited %u\n", cookie);
    std::fflush(stdout);
    int signalNumber = 0;
    sigwait(&stop, &signalNumber);
    if (!vanish && sd_bus_call_method(bus, "org.freedesktop.ScreenSaver",
                                      "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                      "UnInhibit", &error, nullptr, "u", cookie) < 0) {
        std::fprintf(stderr, "UnInhibit failed: %s\n", error.message ? error.message : "?");
        return 1;
    }
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return 0;
}
