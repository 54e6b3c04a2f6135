// The Wayland twin of bench/first_pixel_probe.cpp: starts a command and
// times, from its exec, the first lit pixel at (X, Y) of the compositor's
// first output, copied again and again through the screen-copy protocol
// (each copy waits for the compositor's next frame, so the times are good
// to a frame). A pixel counts as lit when it is neither black nor sway's
// grey (0x3f3f3f). With --flag FILE a thread also reads FILE every half
// millisecond for the running flag (IS_RUNNING=1). Prints
// "pixel FLAG_MS -1 PIXEL_MS" (the X11 probe's columns; a Wayland client's
// window is not to be seen from here, and a time not seen is -1), then ends
// the command with SIGTERM.
//   first_pixel_probe_wayland [--flag FILE] X Y COMMAND [ARG...]
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
    wl_shm* shm = nullptr;
    wl_output* output = nullptr;
    zwlr_screencopy_manager_v1* manager = nullptr;
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    std::uint32_t stride = 0;
    bool done = false;
    bool ok = false;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* p = static_cast<Probe*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        p->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && !p->output) {
        p->output =
            static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
        p->manager = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
    }
}

void Buffer(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format, std::uint32_t width,
            std::uint32_t height, std::uint32_t stride) {
    auto* p = static_cast<Probe*>(data);
    if (!p->buffer) {
        const std::size_t bytes = static_cast<std::size_t>(stride) * height;
        const int fd = memfd_create("probe", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) std::exit(1);
        p->pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        wl_shm_pool* pool = wl_shm_create_pool(p->shm, fd, static_cast<std::int32_t>(bytes));
        p->buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(width),
                                              static_cast<std::int32_t>(height),
                                              static_cast<std::int32_t>(stride), format);
        wl_shm_pool_destroy(pool);
        close(fd);
        p->stride = stride;
    }
    zwlr_screencopy_frame_v1_copy(frame, p->buffer);
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool FlagSet(const char* file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("IS_RUNNING=1") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    const char* flagFile = nullptr;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--flag") == 0) {
        flagFile = argv[2];
        first = 3;
    }
    if (argc < first + 3) {
        std::fprintf(stderr, "usage: %s [--flag FILE] X Y COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[first]);
    const int y = std::atoi(argv[first + 1]);
    char** command = argv + first + 2;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_pixel_probe_wayland: no Wayland display\n");
        return 1;
    }
    Probe probe;
    static const wl_registry_listener registryListener = {
        .global = &Global,
        .global_remove = [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &probe);
    wl_display_roundtrip(display);
    if (!probe.manager || !probe.output || !probe.shm) {
        std::fprintf(stderr, "first_pixel_probe_wayland: the compositor has no screen copy\n");
        return 1;
    }
    static const zwlr_screencopy_frame_v1_listener frameListener = {
        .buffer = &Buffer,
        .flags = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t) {},
        .ready =
            [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
                auto* p = static_cast<Probe*>(data);
                p->done = true;
                p->ok = true;
            },
        .failed =
            [](void* data, zwlr_screencopy_frame_v1*) {
                auto* p = static_cast<Probe*>(data);
                p->done = true;
                p->ok = false;
            },
    };

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::perror("first_pixel_probe_wayland: exec");
        _exit(127);
    }
    // The screen copies wait a frame each; the flag is read beside them.
    std::atomic<double> flagMs{-1};
    std::atomic<bool> stop{false};
    std::thread flagWatch([&] {
        while (flagFile && !stop && MillisecondsSince(start) < 30'000) {
            if (FlagSet(flagFile)) {
                flagMs = MillisecondsSince(start);
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    double pixelMs = -1;
    while (MillisecondsSince(start) < 30'000) {
        probe.done = false;
        zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output_region(
            probe.manager, 0, probe.output, x, y, 1, 1);
        zwlr_screencopy_frame_v1_add_listener(frame, &frameListener, &probe);
        while (!probe.done && wl_display_dispatch(display) >= 0) {
        }
        zwlr_screencopy_frame_v1_destroy(frame);
        if (probe.ok && probe.pixels) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, probe.pixels, 4);
            pixel &= 0xFFFFFFu;
            if (pixel != 0 && pixel != 0x3F3F3Fu) {
                pixelMs = MillisecondsSince(start);
                break;
            }
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_pixel_probe_wayland: the command ended before drawing\n");
            break;
        }
    }
    stop = true;
    flagWatch.join();
    std::printf("pixel %.1f -1 %.1f\n", flagMs.load(), pixelMs);
    std::fflush(stdout);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    wl_display_disconnect(display);
    return pixelMs >= 0 ? 0 : 1;
}
