#include "platform/wayland/display_connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/posix/quit_signal_pipe.h"
#include "platform/qt/quoted_argument.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace ravelmoor::wayland {
namespace {

// The newest version of each interface this client knows; a compositor
// offering more speaks this one with it.
constexpr std::uint32_t kCompositorVersion = 4;  // damage in buffer pixels
constexpr std::uint32_t kSeatVersion = 7;
constexpr std::uint32_t kOutputVersion = 4;  // the output's name
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kWmBaseVersion = 2;
constexpr std::uint32_t kOutputManagerVersion = 3;

template <class T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t newest) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, newest)));
}

void Ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }

}  // namespace

std::int64_t DisplayConnection::Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::unique_ptr<DisplayConnection> DisplayConnection::Open(std::string& error) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        const int why = errno;
        error = "cannot open the Wayland display " +
                qt::QuoteArgument(name && *name ? name : "wayland-0") + ": " + std::strerror(why);
        return nullptr;
    }
    std::unique_ptr<DisplayConnection> connection(new DisplayConnection(display));
    // The globals, then what each output says of itself.
    for (int round = 0; round < 2; ++round) {
        const Wake wake = connection->Roundtrip();
        if (wake == Wake::QuitSignal) {
            error = "ended by a signal while connecting to the Wayland display";
            return nullptr;
        }
        if (wake == Wake::Lost) {
            error = "lost the Wayland display while connecting: " + connection->LostReason();
            return nullptr;
        }
    }
    if (!connection->compositor_ || !connection->shm_) {
        error = "the Wayland compositor offers no shared-memory surfaces";
        return nullptr;
    }
    if (!connection->layerShell_ && !connection->wmBase_) {
        error = "the Wayland compositor offers neither layer-shell nor xdg-shell surfaces";
        return nullptr;
    }
    return connection;
}

DisplayConnection::DisplayConnection(wl_display* display) : display_(display) {
    static const wl_registry_listener listener = {
        .global = &DisplayConnection::Global,
        .global_remove = &DisplayConnection::GlobalRemove,
    };
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
}

DisplayConnection::~DisplayConnection() {
    outputs_.clear();
    if (outputManager_) zxdg_output_manager_v1_destroy(outputManager_);
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    if (layerShell_) {
        if (zwlr_layer_shell_v1_get_version(layerShell_) >=
            ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
            zwlr_layer_shell_v1_destroy(layerShell_);
        } else {
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
        }
    }
    if (subcompositor_) wl_subcompositor_destroy(subcompositor_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    // Sends what is still queued (the surfaces' destruction) on the way out.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

void DisplayConnection::Global(void* data, wl_registry* registry, std::uint32_t name,
                               const char* interface, std::uint32_t version) {
    auto* self = static_cast<DisplayConnection*>(data);
    const std::string_view which(interface);
    if (which == wl_compositor_interface.name) {
        self->compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version,
                                                kCompositorVersion);
    } else if (which == wl_shm_interface.name) {
        self->shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (which == wl_subcompositor_interface.name) {
        self->subcompositor_ =
            Bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
    } else if (which == wl_seat_interface.name && self->seatName_ == 0) {
        // The first seat: the one every compositor here has.
        self->seatName_ = name;
        self->seatVersion_ = version;
    } else if (which == wl_output_interface.name) {
        self->AddOutput(name, version);
    } else if (which == zwlr_layer_shell_v1_interface.name) {
        self->layerShell_ = Bind<zwlr_layer_shell_v1>(
            registry, name, &zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
    } else if (which == xdg_wm_base_interface.name) {
        static const xdg_wm_base_listener listener = {.ping = &Ping};
        self->wmBase_ =
            Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, kWmBaseVersion);
        xdg_wm_base_add_listener(self->wmBase_, &listener, self);
    } else if (which == zxdg_output_manager_v1_interface.name) {
        self->outputManager_ = Bind<zxdg_output_manager_v1>(
            registry, name, &zxdg_output_manager_v1_interface, version, kOutputManagerVersion);
        for (const auto& output : self->outputs_) output->DescribeWith(self->outputManager_);
    }
}

wl_seat* DisplayConnection::BindSeat() const {
    if (seatName_ == 0) return nullptr;
    return Bind<wl_seat>(registry_, seatName_, &wl_seat_interface, seatVersion_, kSeatVersion);
}

void DisplayConnection::AddOutput(std::uint32_t name, std::uint32_t version) {
    // Version 2 brought the scale and the done event the description needs.
    if (version < 2) return;
    auto* handle = Bind<wl_output>(registry_, name, &wl_output_interface, version, kOutputVersion);
    auto output = std::make_unique<Output>(name, handle, outputManager_);
    output->OnChanged([this] {
        if (outputsChanged_) outputsChanged_(nullptr);
    });
    outputs_.push_back(std::move(output));
}

void DisplayConnection::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto* self = static_cast<DisplayConnection*>(data);
    auto& outputs = self->outputs_;
    const auto it = std::find_if(outputs.begin(), outputs.end(),
                                 [name](const auto& o) { return o->GlobalName() == name; });
    if (it == outputs.end()) return;
    std::unique_ptr<Output> gone = std::move(*it);
    outputs.erase(it);
    if (self->outputsChanged_) self->outputsChanged_(gone.get());
}

DisplayConnection::Wake DisplayConnection::Wait(std::int64_t deadline) {
    // The reading protocol of libwayland: events already queued are handled
    // first, then this thread alone reads the socket.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) return Wake::Lost;
    }
    int flushed = wl_display_flush(display_);
    if (flushed < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        return Wake::Lost;
    }
    pollfd watched[2] = {
        {wl_display_get_fd(display_), static_cast<short>(POLLIN | (flushed < 0 ? POLLOUT : 0)), 0},
        {posix::QuitSignalFd(), POLLIN, 0},
    };
    const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
    timespec timeout{};
    timespec* limit = nullptr;
    if (deadline >= 0) {
        const std::int64_t wait = std::max<std::int64_t>(0, deadline - Now());
        timeout.tv_sec = static_cast<time_t>(wait / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(wait % 1'000'000'000);
        limit = &timeout;
    }
    const int ready = ppoll(watched, count, limit, nullptr);
    if (ready < 0) {
        wl_display_cancel_read(display_);
        return errno == EINTR ? Wake::Events : Wake::Lost;
    }
    const short socket = watched[0].revents;
    if (socket & POLLIN) {
        if (wl_display_read_events(display_) < 0) return Wake::Lost;
    } else {
        wl_display_cancel_read(display_);
        if (socket & (POLLERR | POLLHUP | POLLNVAL)) {
            hungUp_ = true;
            return Wake::Lost;
        }
    }
    if (wl_display_dispatch_pending(display_) < 0) return Wake::Lost;
    if ((watched[1].revents & POLLIN) && posix::TakeQuitSignals()) return Wake::QuitSignal;
    return Wake::Events;
}

DisplayConnection::Wake DisplayConnection::SleepUntil(std::int64_t deadline) {
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) return Wake::Lost;
    const std::int64_t wait = deadline - Now();
    if (wait > 0) {
        pollfd signals{posix::QuitSignalFd(), POLLIN, 0};
        const timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                               static_cast<long>(wait % 1'000'000'000)};
        if (ppoll(&signals, signals.fd >= 0 ? 1 : 0, &timeout, nullptr) > 0 &&
            posix::TakeQuitSignals()) {
            return Wake::QuitSignal;
        }
    }
    // What came meanwhile, without waiting for more.
    return Wait(0);
}

DisplayConnection::Wake DisplayConnection::Roundtrip() {
    bool done = false;
    static const wl_callback_listener listener = {
        .done =
            [](void* data, wl_callback* callback, std::uint32_t) {
                *static_cast<bool*>(data) = true;
                wl_callback_destroy(callback);
            },
    };
    wl_callback* sync = wl_display_sync(display_);
    wl_callback_add_listener(sync, &listener, &done);
    while (!done) {
        const Wake wake = Wait(-1);
        if (wake != Wake::Events) {
            if (!done) wl_callback_destroy(sync);  // its answer must find no dead flag
            return wake;
        }
    }
    return Wake::Events;
}

std::string DisplayConnection::LostReason() const {
    const int code = wl_display_get_error(display_);
    if (code == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t protocolError =
            wl_display_get_protocol_error(display_, &interface, &id);
        return std::string("the compositor refused a request (") +
               (interface ? interface->name : "unknown") + " error " +
               std::to_string(protocolError) + ")";
    }
    if (hungUp_ || code == 0 || code == EPIPE || code == ECONNRESET) {
        return "the compositor closed the connection";
    }
    return std::strerror(code);
}

}  // namespace ravelmoor::wayland
