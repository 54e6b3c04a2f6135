#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/dib_surface.h"
#include "platform/win32/frame_pacer.h"
#include "platform/win32/screen_covers.h"
#include "platform/win32/text_canvas.h"
#include "saver/saver_session.h"

namespace ravelmoor::win32 {

// The show's full-screen window on Win32: a black, topmost pop-up over the
// primary monitor with the pointer hidden, and the screen covers over the
// other monitors. It draws each frame into a DIB section through the core,
// sends the screen only what changed, runs only while the program is
// active, and closes on any key or a real mouse movement over any of its
// windows.
class SaverWindow {
public:
    // Makes the run's session once the window knows its size, inside the
    // window's creation.
    using SessionFactory = std::function<std::unique_ptr<SaverSession>(ScreenGeometry geometry)>;

    // Creates the window, which starts the show. Throws what the show's
    // start throws, or std::runtime_error when no window can be made.
    SaverWindow(HINSTANCE instance, SessionFactory makeSession);
    ~SaverWindow();
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    HWND Handle() const { return window_; }
    // The black windows over the monitors other than the primary one.
    const std::vector<HWND>& CoverWindows() const { return covers_->Windows(); }

    // Closing ends the message loop; the window stays until destroyed.
    void Close();
    bool Closed() const { return closed_; }

    // What the window does when it goes: the pointer comes back and the
    // session finishes (the running flag is written false). Throws
    // SettingsWriteError.
    void Finish();

    // Takes the window off the screen at once, so an error box can be seen.
    void Hide();

    // Whether the message loop should run frames now: the program is
    // active, the window is open and it can be drawn on.
    bool WantsFrames() const;
    FramePacer& Pacer() { return pacer_; }

    // One frame: the ticks slept through, the show's tick into the DIB
    // section, the present, and the plan for the next tick, which sleeps
    // through the ticks that would leave the frame as it is.
    void Tick();

    // Frames stop for now (the program is not active, the window cannot be
    // drawn on, or is about to change): the ticks slept through until now
    // are run, the others dropped.
    void EndSleep();

    // An error raised inside a window message, kept to be thrown again
    // outside the system's window procedure, which C++ errors must not cross.
    void RethrowPendingError();

    // The DPI the caption's points are taken at: the show's monitor's.
    int CaptionDpi() const { return canvas_.Dpi(); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void LayOut();
    void MakeCovers();
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCreate(const CREATESTRUCTW& create);
    void MakeSurface(int width, int height);
    bool CanDraw() const;
    void Present();
    void ShowPointer();

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HDC windowDc_ = nullptr;
    std::unique_ptr<ScreenCovers> covers_;
    SessionFactory makeSession_;

    std::unique_ptr<SaverSession> session_;
    DibSurface dib_;
    GdiTextCanvas canvas_;
    FramePacer pacer_;
    std::vector<PixelRect> shownLastFrame_;
    // The areas the present sends, none over another, and the scratch
    // they are cut in: kept, so the present reuses their room.
    std::vector<PixelRect> changed_;
    std::vector<PixelRect> pieces_;
    bool repaintAll_ = true;
    bool active_ = false;
    bool closed_ = false;
    bool finished_ = false;
    bool pointerHidden_ = false;
    std::exception_ptr pendingError_;
};

// Runs the thread's message loop until WM_QUIT, with the saver's frames
// (if there is a saver) in the time between messages. Returns the exit
// code that WM_QUIT carries.
int RunMessageLoop(SaverWindow* saver);

}  // namespace ravelmoor::win32
