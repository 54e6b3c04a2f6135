#include "platform/win32/frame_pacer.h"

#include <dwmapi.h>
#include <mmsystem.h>

namespace ravelmoor::win32 {
namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// DwmFlush that comes back in under half a frame interval this many times
// in a row is not waiting for anything.
constexpr int kQuickFlushesBeforeTimer = 10;

bool CompositionRuns() {
    BOOL enabled = FALSE;
    return SUCCEEDED(DwmIsCompositionEnabled(&enabled)) && enabled;
}

}  // namespace

int DisplayRefreshHz() {
    const HDC screen = GetDC(nullptr);
    const int hz = screen ? GetDeviceCaps(screen, VREFRESH) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // 0 and 1 mean the hardware's default rate, which it does not tell.
    return hz > 1 ? hz : 60;
}

FramePacer::FramePacer(int refreshHz) : refreshHz_(refreshHz > 1 ? refreshHz : 60) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    ticksPerSecond_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
    period_ = ticksPerSecond_ / refreshHz_;
    if (CompositionRuns()) {
        method_ = Method::Compositor;
    } else {
        UseTimer();
    }
    Restart();
}

FramePacer::~FramePacer() {
    if (timer_) CloseHandle(timer_);
    if (raisedTimerResolution_) timeEndPeriod(1);
}

LONGLONG FramePacer::Now() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void FramePacer::UseTimer() {
    method_ = Method::Timer;
    if (timer_) return;
    // A high-resolution timer keeps to the frame time without changing the
    // whole system's timer resolution; older systems need timeBeginPeriod
    // for a timer finer than 15.6 ms.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    if (!timer_) {
        timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
        raisedTimerResolution_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
    nextDue_ = Now();
}

void FramePacer::Restart() {
    nextDue_ = Now();
    lastPresent_ = 0;
    quickFlushes_ = 0;
}

bool FramePacer::WaitForFrameOrMessage() {
    if (method_ == Method::Compositor) return true;  // the wait is DwmFlush's
    const LONGLONG now = Now();
    if (now >= nextDue_ || !timer_) return true;
    LARGE_INTEGER due;
    // Relative, in 100-nanosecond units, negative.
    due.QuadPart = -static_cast<LONGLONG>((nextDue_ - now) * 10'000'000 / ticksPerSecond_);
    if (due.QuadPart == 0) return true;
    if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) return true;
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) return true;
    CancelWaitableTimer(timer_);
    return false;
}

void FramePacer::FramePresented() {
    if (method_ == Method::Compositor) {
        const HRESULT flushed = DwmFlush();
        const LONGLONG now = Now();
        const bool quick = lastPresent_ != 0 && now - lastPresent_ < period_ / 2;
        lastPresent_ = now;
        quickFlushes_ = (FAILED(flushed) || quick) ? quickFlushes_ + 1 : 0;
        if (quickFlushes_ >= kQuickFlushesBeforeTimer) {
            UseTimer();
        }
        return;
    }
    // A fixed grid of frame times; after a stall start afresh rather than
    // running frames back to back to catch up.
    const LONGLONG now = Now();
    nextDue_ += period_;
    if (nextDue_ < now) nextDue_ = now;
}

}  // namespace ravelmoor::win32
