#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/surface.h"
#include "platform/wayland/pointer_repick.h"
#include "platform/wayland/shm_buffer.h"

struct wl_callback;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

namespace ravelmoor::wayland {

class DisplayConnection;
class Output;

// How the show's surfaces cover their outputs.
enum class ShellKind {
    // An overlay-layer surface anchored to every edge, over every window and
    // panel, with the keyboard to itself: the saver's way on the compositors
    // that offer layer-shell (sway, Hyprland, KDE Plasma, labwc, ...).
    Layer,
    // A fullscreen toplevel on the output, where layer-shell is missing
    // (GNOME's Mutter, weston).
    Toplevel,
};

// Layer where the compositor offers it, unless RAVELMOOR_WAYLAND_SHELL is
// "toplevel", which asks for the fallback (to try it, and for the tests).
ShellKind ChosenShell(const DisplayConnection& display);

// One surface covering one output, all black or showing the show's frame.
// It draws as soon as the compositor has said its size, and never waits for
// focus or activation.
class OutputSurface {
public:
    struct Events {
        // The compositor said the size (again); a show surface needs a frame
        // of the new size.
        std::function<void()> configured;
        // The compositor took the surface away (its output went) or asked
        // it to close.
        std::function<void()> closed;
    };

    OutputSurface(DisplayConnection& display, const Output& output, ShellKind shell, Events events);
    ~OutputSurface();
    OutputSurface(const OutputSurface&) = delete;
    OutputSurface& operator=(const OutputSurface&) = delete;

    const Output& Where() const { return output_; }
    wl_surface* Handle() const { return surface_; }

    // Whether the compositor has given the surface its size.
    bool Configured() const { return width_ > 0 && height_ > 0; }
    // The size in the output's device pixels.
    int DeviceWidth() const { return width_ * scale_; }
    int DeviceHeight() const { return height_ * scale_; }
    int Scale() const { return scale_; }

    // From now on the surface shows frames handed to Present; until then it
    // is black.
    void ShowFrames();

    // The frame the next Present hands the compositor, to be drawn
    // straight into: a buffer of the surface's device size that the
    // compositor does not hold, with whichever earlier frame was drawn into
    // it (black outside the areas it notes as drawn), or all zeros when it is
    // new. Null when every buffer is busy or none can be made.
    Surface* BackFrame();
    // Whether BackFrame would find a buffer: the compositor has given one
    // back, or another may be made.
    bool CanTakeFrame() const;

    // Hands the compositor the back frame, of which only `changed` differs
    // from the frame this surface showed before; `damageAll` has the
    // compositor take all of it afresh (the first frame, a new size). False
    // when there was no back frame: nothing was sent.
    bool Present(const std::vector<PixelRect>& changed, bool damageAll);

    // A frame was sent and the compositor has not yet said that it is a
    // good time to draw the next one.
    bool WaitingForFrame() const { return frameCallback_ != nullptr; }

    // Has the compositor look again at which surface is under the pointer
    // (PointerRepick), and, once it is done with that, leaves the surface as
    // it was.
    void RepickPointer();
    void EndPointerRepick();

private:
    void Configure(std::uint32_t width, std::uint32_t height);
    void PresentBlack();
    ShmBuffer* FreeBuffer(int width, int height);
    void AskForFrameCallback();

    DisplayConnection& display_;
    const Output& output_;
    Events events_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    wl_callback* frameCallback_ = nullptr;
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
    ShmBuffer* back_ = nullptr;  // what BackFrame gave, until it is presented
    std::unique_ptr<PointerRepick> repick_;
    int width_ = 0;  // logical pixels, as configured
    int height_ = 0;
    int scale_ = 1;
    int pendingWidth_ = 0;  // a toplevel's size, until its surface's configure
    int pendingHeight_ = 0;
    bool showsFrames_ = false;

    // At most this many buffers at once; the compositor gives them back as
    // soon as it has the frame, so two are nearly always enough.
    static constexpr std::size_t kMostBuffers = 3;
};

}  // namespace ravelmoor::wayland
