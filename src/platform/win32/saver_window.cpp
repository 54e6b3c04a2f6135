#include "platform/win32/saver_window.h"

#include <windowsx.h>

#include <stdexcept>
#include <utility>

#include "gfx/pixel_rect.h"
#include "platform/win32/dpi.h"

namespace ravelmoor::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"RavelmoorSaverWindow";
constexpr wchar_t kWindowTitle[] = L"Ravelmoor";

ScreenGeometry GeometryFor(int clientWidth, int clientHeight) {
    return ScreenGeometry{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                          clientWidth, clientHeight};
}

// The primary monitor's rectangle in virtual-screen pixels: its top left
// corner is always (0, 0).
RECT PrimaryMonitorRect() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (primary && GetMonitorInfoW(primary, &info)) return info.rcMonitor;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

SaverWindow::SaverWindow(HINSTANCE instance, SessionFactory makeSession)
    : instance_(instance),
      makeSession_(std::move(makeSession)),
      pacer_(DisplayRefreshHz()) {
    canvas_.SetTarget(&dib_);
    // One device context is kept for the window's life: each frame's
    // present uses it without asking for one.
    if (!RegisterBlackWindowClass(instance, kWindowClass, &SaverWindow::WindowProc, CS_OWNDC)) {
        throw std::runtime_error("Unable to register the saver's window class");
    }
    const RECT primary = PrimaryMonitorRect();
    const HWND made = CreateWindowExW(WS_EX_TOPMOST, kWindowClass, kWindowTitle,
                                      WS_POPUP | WS_VISIBLE, primary.left, primary.top,
                                      primary.right - primary.left, primary.bottom - primary.top,
                                      nullptr, nullptr, instance, this);
    if (!made) {
        // No destructor runs for a window that failed to be made, so the
        // pointer that its creation hid comes back here.
        window_ = nullptr;
        ShowPointer();
        if (pendingError_) std::rethrow_exception(std::exchange(pendingError_, nullptr));
        throw std::runtime_error("Unable to create the saver window");
    }
    if (pendingError_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
        window_ = nullptr;
        ShowPointer();
        RethrowPendingError();
    }
    MakeCovers();
    // The show needs the keyboard: the window becomes the active one.
    SetForegroundWindow(window_);
    SetFocus(window_);
}

SaverWindow::~SaverWindow() {
    covers_.reset();
    if (window_) {
        if (windowDc_) ReleaseDC(window_, windowDc_);
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
        window_ = nullptr;
    }
    ShowPointer();
}

void SaverWindow::ShowPointer() {
    if (!pointerHidden_) return;
    ShowCursor(TRUE);
    pointerHidden_ = false;
}

LRESULT CALLBACK SaverWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<SaverWindow*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<SaverWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return self->OnMessage(message, wParam, lParam);
    } catch (...) {
        // Kept for the message loop to throw again; the window closes so
        // the loop comes to an end.
        if (!self->pendingError_) self->pendingError_ = std::current_exception();
        if (message == WM_CREATE) return -1;
        self->Close();
        return 0;
    }
}

// Input over the covers is input to the show.
void SaverWindow::MakeCovers() {
    ScreenCovers::Input input;
    input.closeRequested = [this] { Close(); };
    input.mouseMoved = [this](POINT at) {
        if (session_ && session_->MouseMoved(at.x, at.y)) Close();
    };
    covers_ = std::make_unique<ScreenCovers>(instance_, window_, std::move(input));
}

// The monitors changed: the show covers the primary one again, in its new
// size, and the covers go over the others as they are now.
void SaverWindow::LayOut() {
    const RECT primary = PrimaryMonitorRect();
    SetWindowPos(window_, HWND_TOPMOST, primary.left, primary.top, primary.right - primary.left,
                 primary.bottom - primary.top, SWP_NOACTIVATE);
    if (covers_) covers_->Follow();
}

void SaverWindow::RethrowPendingError() {
    if (pendingError_) std::rethrow_exception(std::exchange(pendingError_, nullptr));
}

void SaverWindow::OnCreate(const CREATESTRUCTW& create) {
    ShowCursor(FALSE);
    pointerHidden_ = true;
    // Positions and pictures are in device pixels whatever the DPI; only
    // the caption's points follow the monitor's.
    canvas_.SetDpi(WindowDpi(window_));
    MakeSurface(create.cx, create.cy);
    session_ = makeSession_(GeometryFor(dib_.Width(), dib_.Height()));
}

LRESULT SaverWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate(*reinterpret_cast<const CREATESTRUCTW*>(lParam));
        return 0;

    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) MakeSurface(LOWORD(lParam), HIWORD(lParam));
        return 0;

    case WM_DISPLAYCHANGE:
        LayOut();
        return 0;

    case WM_DPICHANGED:
        // The window keeps covering its monitor in device pixels, not the
        // size the system suggests; the caption is drawn afresh in points
        // of the new DPI.
        EndSleep();
        canvas_.SetDpi(DpiOfMessage(wParam));
        LayOut();
        if (session_) session_->Resize(GeometryFor(dib_.Width(), dib_.Height()));
        repaintAll_ = true;
        return 0;

    case WM_ERASEBKGND:
        return 1;  // every pixel is painted from the frame

    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window_, &paint);
        if (dc && dib_.Dc()) {
            // The bitmap holds the last frame presented, so what was
            // uncovered comes back at once, also while the show stands still.
            const RECT& r = paint.rcPaint;
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dib_.Dc(), r.left,
                   r.top, SRCCOPY);
        }
        EndPaint(window_, &paint);
        repaintAll_ = true;
        return 0;
    }

    case WM_ACTIVATEAPP:
        // The show stands still while another program is active and goes
        // on where it stopped when this one is active again.
        active_ = wParam != FALSE;
        if (active_) {
            pacer_.Restart();
            repaintAll_ = true;
        } else {
            EndSleep();
        }
        return 0;

    case WM_SETCURSOR:
        SetCursor(nullptr);
        return TRUE;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Every key closes the show, a modifier pressed on its own and
        // Alt or F10 (which arrive as system keys) included.
        Close();
        return 0;

    case WM_MOUSEMOVE:
        if (session_ && session_->MouseMoved(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) Close();
        return 0;

    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_SCREENSAVE:
            return 0;  // already the screen saver: the system must not start another
        case SC_CLOSE:
            Close();
            return 0;
        default:
            break;
        }
        break;

    case WM_QUERYENDSESSION:
        return TRUE;  // a log-off or shut-down may go ahead

    case WM_ENDSESSION:
        // The session ends as a key press ends the show, but the system may
        // end the process as soon as this returns: the flag is written and
        // the pointer restored here, before the loop gets another turn.
        if (wParam) {
            Close();
            Finish();
        }
        return 0;

    case WM_CLOSE:
        // Another program's close request ends the show as a key does.
        Close();
        return 0;

    case WM_DESTROY:
        // Destroyed from outside (the session ends): the loop ends as well.
        if (!closed_) {
            closed_ = true;
            PostQuitMessage(0);
        }
        return 0;

    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void SaverWindow::MakeSurface(int width, int height) {
    // The ticks slept through so far are spent; the surface is drawn whole
    // at the next tick.
    EndSleep();
    if (!dib_.Resize(width, height)) return;
    if (session_) session_->Resize(GeometryFor(dib_.Width(), dib_.Height()));
    shownLastFrame_.clear();
    repaintAll_ = true;
}

void SaverWindow::Close() {
    if (closed_) return;
    closed_ = true;
    Hide();
    // The saver is the main window: closing it ends the message loop.
    PostQuitMessage(0);
}

void SaverWindow::Hide() {
    if (covers_) covers_->Hide();
    if (window_) ShowWindow(window_, SW_HIDE);
    // Whatever comes after the show (an error box) needs the pointer.
    ShowPointer();
}

void SaverWindow::Finish() {
    if (finished_) return;
    finished_ = true;
    closed_ = true;
    struct PointerBack {
        SaverWindow& window;
        ~PointerBack() { window.ShowPointer(); }
    } pointerBack{*this};
    if (session_) session_->Finish();
}

bool SaverWindow::CanDraw() const {
    return window_ && IsWindowVisible(window_) && !IsIconic(window_) && dib_.Dc() != nullptr &&
           session_ != nullptr;
}

bool SaverWindow::WantsFrames() const { return active_ && !closed_ && CanDraw(); }

void SaverWindow::Tick() {
    if (!CanDraw()) return;
    session_->SkipUnchangedTicks(pacer_.TakeSleptTicks());
    // An unchanged frame sends nothing, unless the window lost what it showed.
    if (session_->Tick(dib_.View(), canvas_) || repaintAll_) Present();
    session_->PrepareAhead(canvas_);
    pacer_.PlanNext(session_->UnchangedTicksAhead(TickSchedule::kMostTicksSleptThrough));
}

void SaverWindow::EndSleep() {
    if (!pacer_.Sleeping()) return;
    const int due = pacer_.CutSleepShort();
    if (due > 0 && session_) session_->SkipUnchangedTicks(due);
    // The next tick keeps to the grid, one frame after the last one run.
    pacer_.PlanNext(0);
}

void SaverWindow::Present() {
    Surface& surface = dib_.View();
    // The window's own device context: asked for once, it is the window's
    // for its life.
    if (!windowDc_) windowDc_ = GetDC(window_);
    const HDC dc = windowDc_;
    if (!dc) return;
    if (repaintAll_) {
        BitBlt(dc, 0, 0, surface.Width(), surface.Height(), dib_.Dc(), 0, 0, SRCCOPY);
    } else {
        // Everything outside what was drawn is black in both frames, so
        // only the areas drawn now or in the last frame can differ. They
        // mostly lie over each other (a fade draws its pictures where they
        // were), and each pixel is copied once.
        changed_.clear();
        const auto add = [&](const PixelRect& r) {
            pieces_.clear();
            AppendUncovered(r, changed_, pieces_);
            changed_.insert(changed_.end(), pieces_.begin(), pieces_.end());
        };
        for (const PixelRect& r : surface.Drawn()) add(r);
        for (const PixelRect& r : shownLastFrame_) add(r);
        for (const PixelRect& r : changed_) {
            BitBlt(dc, r.left, r.top, r.width, r.height, dib_.Dc(), r.left, r.top, SRCCOPY);
        }
    }
    shownLastFrame_ = surface.Drawn();
    repaintAll_ = false;
    pacer_.FramePresented();
}

int RunMessageLoop(SaverWindow* saver) {
    MSG message;
    // Whether the queue can go unread before the next wait: a wait for the
    // next tick that ran out found it empty, and the next wait ends at once
    // for whatever has come in since. A look into an empty queue costs
    // more than it seems (under Wine each is a round trip to its server,
    // as each wait is), so a running show looks only when something came.
    bool queueSeenEmpty = false;
    for (;;) {
        if (!queueSeenEmpty || !saver || !saver->WantsFrames()) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    if (saver) saver->RethrowPendingError();
                    return static_cast<int>(message.wParam);
                }
                TranslateMessage(&message);
                DispatchMessageW(&message);
                if (saver) saver->RethrowPendingError();
            }
        }
        queueSeenEmpty = false;
        if (saver && saver->WantsFrames()) {
            if (saver->Pacer().WaitForTickOrMessage()) {
                queueSeenEmpty = saver->Pacer().WaitRanOut();
                saver->Tick();
            }
        } else {
            // Nothing to draw: sleep until the next message.
            if (saver) saver->EndSleep();
            WaitMessage();
        }
    }
}

}  // namespace ravelmoor::win32
