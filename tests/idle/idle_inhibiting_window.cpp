// A small window on a Wayland compositor, as a video player's would be:
// an xdg toplevel with the app id given, a grey 64 x 64 picture, and with
// --inhibit an idle inhibitor on its surface (zwp_idle_inhibit_manager_v1),
// which keeps the session from going idle while the window shows. Runs
// until SIGTERM; says "ready" once the compositor has shown the window.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwp_idle_inhibit_manager_v1* inhibitManager = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* g = static_cast<Globals*>(data);
    const std::string_view which(interface);
    if (which == wl_compositor_interface.name) {
        g->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (which == wl_shm_interface.name) {
        g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (which == xdg_wm_base_interface.name) {
        g->wmBase =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (which == zwp_idle_inhibit_manager_v1_interface.name) {
        g->inhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
    }
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

wl_buffer* GreyBuffer(wl_shm* shm, int size) {
    const int stride = size * 4;
    const int bytes = stride * size;
    const int fd = memfd_create("window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, bytes) != 0) return nullptr;
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    std::memset(pixels, 0x80, bytes);
    munmap(pixels, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, size, size, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

bool configured = false;

}  // namespace

int main(int argc, char** argv) {
    const char* appId = argc > 1 ? argv[1] : "idle-inhibiting-window";
    const bool inhibit = argc > 2 && std::strcmp(argv[2], "--inhibit") == 0;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    const int signals = signalfd(-1, &stop, SFD_CLOEXEC);

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("no compositor\n", stderr);
        return 1;
    }
    Globals g;
    static const wl_registry_listener registryListener = {Global, GlobalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &g);
    wl_display_roundtrip(display);
    if (!g.compositor || !g.shm || !g.wmBase || (inhibit && !g.inhibitManager)) {
        std::fputs("the compositor lacks a global this window needs\n", stderr);
        return 1;
    }
    static const xdg_wm_base_listener wmListener = {
        [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }};
    xdg_wm_base_add_listener(g.wmBase, &wmListener, nullptr);

    wl_surface* surface = wl_compositor_create_surface(g.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(g.wmBase, surface);
    static const xdg_surface_listener surfaceListener = {
        [](void*, xdg_surface* s, std::uint32_t serial) {
            xdg_surface_ack_configure(s, serial);
            configured = true;
        }};
    xdg_surface_add_listener(shellSurface, &surfaceListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_set_app_id(toplevel, appId);
    xdg_toplevel_set_title(toplevel, appId);
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(display) >= 0) {
    }
    wl_surface_attach(surface, GreyBuffer(g.shm, 64), 0, 0);
    wl_surface_damage(surface, 0, 0, 64, 64);
    if (inhibit) zwp_idle_inhibit_manager_v1_create_inhibitor(g.inhibitManager, surface);
    wl_surface_commit(surface);
    wl_display_roundtrip(display);
    std::puts("ready");
    std::fflush(stdout);

    for (;;) {
        wl_display_flush(display);
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {signals, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) break;
        if (fds[0].revents && wl_display_dispatch(display) < 0) return 1;
    }
    wl_display_disconnect(display);
    return 0;
}
