#pragma once

#include <cstdint>
#include <functional>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;

namespace ravelmoor::wayland {

// The keyboard and the pointer of the seat, as the show needs them: every
// key pressed, and every place the pointer is seen over one of the
// program's surfaces, where the pointer is hidden. Devices that come and go
// while the show runs (a mouse plugged in, a virtual pointer) are followed.
class SeatInput {
public:
    struct Events {
        std::function<void()> keyPressed;
        // Surface-local, in logical pixels.
        std::function<void(wl_surface* surface, double x, double y)> pointerAt;
    };

    // Takes `seat` over, freshly bound.
    SeatInput(wl_seat* seat, Events events);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

private:
    static void Capabilities(void* data, wl_seat*, std::uint32_t capabilities);
    void ReleaseKeyboard();
    void ReleasePointer();

    wl_seat* seat_;
    Events events_;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_surface* pointerOver_ = nullptr;
};

}  // namespace ravelmoor::wayland
