#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/output.h"

struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_subcompositor;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;

namespace ravelmoor::wayland {

// The connection to the Wayland compositor: the globals the show needs, the
// outputs as they come and go, and the one wait of the program, which
// watches the compositor's socket, the quit signals and a deadline at once,
// so that nothing (not even a compositor that stops answering) keeps a
// signal from ending the run.
class DisplayConnection {
public:
    // Connects to the compositor named by WAYLAND_DISPLAY and learns its
    // globals and outputs; nullptr with `error` set when it cannot.
    static std::unique_ptr<DisplayConnection> Open(std::string& error);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    wl_display* Display() const { return display_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    // Null where the compositor offers no subsurfaces.
    wl_subcompositor* Subcompositor() const { return subcompositor_; }
    // A new handle on the compositor's first seat, nullptr when it has
    // none. Its capabilities come with the next events, to the listener the
    // caller adds now; a handle bound before that would have missed them.
    wl_seat* BindSeat() const;
    zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
    xdg_wm_base* WmBase() const { return wmBase_; }

    // Every output the compositor has announced, described or not yet.
    const std::vector<std::unique_ptr<Output>>& Outputs() const { return outputs_; }

    // Called when an output came, changed its place or went; `gone` is the
    // output about to be destroyed, or null.
    void OnOutputsChanged(std::function<void(const Output* gone)> changed) {
        outputsChanged_ = std::move(changed);
    }

    enum class Wake {
        Events,      // events came (and were handled), or the deadline passed
        QuitSignal,  // SIGTERM, SIGINT, SIGHUP or SIGQUIT was caught
        Lost,        // the connection failed or the compositor hung up
    };
    // Sends what is queued, waits until events come, a quit signal is
    // caught or `deadline` (nanoseconds on the monotonic clock; below 0
    // for none) passes, and handles the events that came.
    Wake Wait(std::int64_t deadline);
    // Sends what is queued and sleeps until `deadline` or a quit signal,
    // then handles whatever events came meanwhile, all in one wake: for a
    // wait whose end the events need not bring forward.
    Wake SleepUntil(std::int64_t deadline);

    // Waits until the compositor has handled everything sent so far, and
    // its answers are handled: Events, or why it stopped.
    Wake Roundtrip();

    // What a lost connection died of, for the one line said about it.
    std::string LostReason() const;

    // Nanoseconds on the clock every deadline is measured by.
    static std::int64_t Now();

private:
    explicit DisplayConnection(wl_display* display);
    static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void GlobalRemove(void* data, wl_registry*, std::uint32_t name);
    void AddOutput(std::uint32_t name, std::uint32_t version);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    std::uint32_t seatName_ = 0;
    std::uint32_t seatVersion_ = 0;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    struct zxdg_output_manager_v1* outputManager_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::function<void(const Output*)> outputsChanged_;
    bool hungUp_ = false;
};

}  // namespace ravelmoor::wayland
