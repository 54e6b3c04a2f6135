#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <vector>

namespace ravelmoor::win32 {

// Registers a class of the show's black windows, the show's own and the
// covers': a black background, no pointer of its own (so none shows over
// them) and the program's icon. True when the class is there, registered now
// or before.
bool RegisterBlackWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure,
                              UINT style = 0);

// A black window over every monitor but the primary one while the show
// runs on the primary. The pointer is hidden over them as over the show. A
// key, a close request or a mouse movement over one goes to the show,
// which applies its rules; positions are in the show window's client
// coordinates, negative left of it or above it.
class ScreenCovers {
public:
    struct Input {
        // A key, or another program's request to close a cover.
        std::function<void()> closeRequested;
        std::function<void(POINT ownerClientPosition)> mouseMoved;
    };

    // `owner` is the show's window: the covers are owned by it, so they
    // stay out of the taskbar and go with it.
    ScreenCovers(HINSTANCE instance, HWND owner, Input input);
    ~ScreenCovers();
    ScreenCovers(const ScreenCovers&) = delete;
    ScreenCovers& operator=(const ScreenCovers&) = delete;

    // The monitors changed: a cover over each of the others as they are
    // now, wherever the old ones stood.
    void Follow();

    // Takes the covers off the screen; covers made after this stay hidden.
    void Hide();

    const std::vector<HWND>& Windows() const { return windows_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND cover, UINT message, WPARAM wParam, LPARAM lParam);
    void Make();
    void Destroy();

    HINSTANCE instance_;
    HWND owner_;
    Input input_;
    std::vector<HWND> windows_;
    bool hidden_ = false;
};

}  // namespace ravelmoor::win32
