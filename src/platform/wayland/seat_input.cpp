/*
 * Turns the events of one wl_seat into two callbacks: a key was pressed, and the pointer is at a
 * place on a surface. The seat announces its devices through Capabilities, which takes or releases
 * the keyboard and pointer to match. The listeners hold the object's address, so it must outlive
 * the proxies, which its destructor gives up, devices before seat.
 */
#include "platform/wayland/seat_input.h"

#include <unistd.h>
#include <wayland-client.h>

namespace ravelmoor::wayland {

SeatInput::SeatInput(wl_seat* seat, Events events) : seat_(seat), events_(std::move(events)) {
    // Without a seat the object stays idle: no listener is added, and the destructor finds nothing
    // to release.
    if (!seat_) return;
    static const wl_seat_listener listener = {
        .capabilities = &SeatInput::Capabilities,
        .name = [](void*, wl_seat*, const char*) {},
    };
    wl_seat_add_listener(seat_, &listener, this);
}

SeatInput::~SeatInput() {
    ReleaseKeyboard();
    ReleasePointer();
    if (!seat_) return;
    // Release tells the compositor that the client is done with the seat; older versions know only
    // the local destroy. The keyboard and pointer below follow the same pattern.
    if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION) {
        wl_seat_release(seat_);
    } else {
        wl_seat_destroy(seat_);
    }
}

void SeatInput::ReleaseKeyboard() {
    if (!keyboard_) return;
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
        wl_keyboard_release(keyboard_);
    } else {
        wl_keyboard_destroy(keyboard_);
    }
    // Lets Capabilities take a new keyboard when one comes back, and makes a repeated call do
    // nothing.
    keyboard_ = nullptr;
}

void SeatInput::ReleasePointer() {
    if (!pointer_) return;
    if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION) {
        wl_pointer_release(pointer_);
    } else {
        wl_pointer_destroy(pointer_);
    }
    pointer_ = nullptr;
    // A released pointer sends no leave event, so the surface must be forgotten here.
    pointerOver_ = nullptr;
}

// The event carries the full set of devices, not a change. If keyboard and pointer (3) are
// followed by pointer alone (1), the keyboard is released and the pointer already held is kept.
void SeatInput::Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* self = static_cast<SeatInput*>(data);
    // The key map arrives as a file descriptor that now belongs to this process, so it is closed
    // even though it is not read; otherwise each key map would leak one.
    static const wl_keyboard_listener keyboardListener = {
        // The key map is of no use: every key ends the show alike.
        .keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd,
                     std::uint32_t) { close(fd); },
        // Keys held as the keyboard arrives were pressed before the show.
        .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
        .leave = [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
        .key =
            [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t state) {
                auto* input = static_cast<SeatInput*>(data);
                // Releases are ignored, so letting go of a key held since before the show does not
                // end it.
                if (state == WL_KEYBOARD_KEY_STATE_PRESSED && input->events_.keyPressed) {
                    input->events_.keyPressed();
                }
            },
        // A modifier pressed on its own arrives as a key too.
        .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t, std::uint32_t) {},
        .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
    };
    static const wl_pointer_listener pointerListener = {
        .enter =
            [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
               wl_fixed_t x, wl_fixed_t y) {
                auto* input = static_cast<SeatInput*>(data);
                // No picture: the pointer is hidden over every surface of ours.
                wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
                // Motion events do not name their surface, so it is remembered from here until the
                // leave.
                input->pointerOver_ = surface;
                if (input->events_.pointerAt) {
                    // The position on entry is reported as well, before any motion. Coordinates
                    // are relative to the surface, in 24.8 fixed point: a raw 2560 is 10.0.
                    input->events_.pointerAt(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
                }
            },
        .leave = [](void* data, wl_pointer*, std::uint32_t,
                    wl_surface*) { static_cast<SeatInput*>(data)->pointerOver_ = nullptr; },
        .motion =
            [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
                auto* input = static_cast<SeatInput*>(data);
                // Motion without a known surface is dropped, as its coordinates would have no
                // origin.
                if (input->pointerOver_ && input->events_.pointerAt) {
                    input->events_.pointerAt(input->pointerOver_, wl_fixed_to_double(x),
                                             wl_fixed_to_double(y));
                }
            },
        // Buttons and wheels end nothing.
        .button = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t) {},
        .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
        .frame = [](void*, wl_pointer*) {},
        .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
        .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
        .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
        .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    };
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    // The event may come again while the keyboard is held; taking a second one would lose the
    // first proxy.
    if (hasKeyboard && !self->keyboard_) {
        self->keyboard_ = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->keyboard_, &keyboardListener, self);
    } else if (!hasKeyboard) {
        self->ReleaseKeyboard();
    }
    const bool hasPointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (hasPointer && !self->pointer_) {
        self->pointer_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(self->pointer_, &pointerListener, self);
    } else if (!hasPointer) {
        self->ReleasePointer();
    }
}

}  // namespace ravelmoor::wayland
