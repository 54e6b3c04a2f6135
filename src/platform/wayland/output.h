#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct wl_output;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace ravelmoor::wayland {

// Where an output lies in the compositor's layout and how it is drawn.
struct OutputPlace {
    std::string name;       // "HEADLESS-1", "DP-2"; may be empty on old compositors
    std::int32_t left = 0;  // logical pixels, in the layout every output shares
    std::int32_t top = 0;
    std::int32_t width = 0;  // logical pixels
    std::int32_t height = 0;
    std::int32_t scale = 1;           // device pixels per logical pixel
    std::int32_t refreshMilliHz = 0;  // 0 when the compositor does not say

    friend bool operator==(const OutputPlace&, const OutputPlace&) = default;
};

// One wl_output, with the xdg-output description of its logical place where
// the compositor offers it. The values arrive in several events and count
// only together, at `done`.
class Output {
public:
    Output(std::uint32_t globalName, wl_output* output, zxdg_output_manager_v1* manager);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    std::uint32_t GlobalName() const { return globalName_; }
    wl_output* Handle() const { return output_; }
    // True once the first complete description has arrived.
    bool Described() const { return described_; }
    const OutputPlace& Place() const { return place_; }

    // Called after a description that changed the place.
    void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // The compositor's xdg-output manager came after the output.
    void DescribeWith(zxdg_output_manager_v1* manager);

private:
    static void Geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t,
                         std::int32_t, std::int32_t, const char*, const char*, std::int32_t);
    static void Mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                     std::int32_t height, std::int32_t refresh);
    static void Done(void* data, wl_output*);
    static void Scale(void* data, wl_output*, std::int32_t factor);
    static void Name(void* data, wl_output*, const char* name);
    static void Description(void*, wl_output*, const char*) {}
    static void LogicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y);
    static void LogicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height);
    static void XdgDone(void* data, zxdg_output_v1*);
    static void XdgName(void* data, zxdg_output_v1*, const char* name);
    static void XdgDescription(void*, zxdg_output_v1*, const char*) {}
    void Apply();

    std::uint32_t globalName_;
    wl_output* output_;
    zxdg_output_v1* xdgOutput_ = nullptr;
    // What the events said so far, and what the last `done` made current.
    struct Pending {
        std::int32_t geometryX = 0, geometryY = 0;
        std::int32_t modeWidth = 0, modeHeight = 0, refresh = 0;
        std::int32_t logicalX = 0, logicalY = 0, logicalWidth = 0, logicalHeight = 0;
        bool logical = false;
        std::int32_t scale = 1;
        std::string name;
    } pending_;
    OutputPlace place_;
    bool described_ = false;
    std::function<void()> changed_;
};

}  // namespace ravelmoor::wayland
