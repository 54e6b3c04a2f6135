#include "platform/win32/frame_pacer.h"

#include <dwmapi.h>
#include <mmsystem.h>

namespace ravelmoor::win32 {
namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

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

FramePacer::FramePacer(int refreshHz)
    : schedule_(kNanosecondsPerSecond / (refreshHz > 1 ? refreshHz : 60)),
      compositorPaces_(CompositionRuns()) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    ticksPerSecond_ = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
    // A high-resolution timer keeps to the frame time without changing the
    // whole system's timer resolution; older systems need timeBeginPeriod
    // for a timer finer than 15.6 ms.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    if (!timer_) {
        timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
        raisedTimerResolution_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
    Restart();
}

FramePacer::~FramePacer() {
    if (timer_) CloseHandle(timer_);
    if (raisedTimerResolution_) timeEndPeriod(1);
}

std::int64_t FramePacer::Now() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // In two parts, so the product never overflows however long the
    // machine has run.
    const LONGLONG whole = now.QuadPart / ticksPerSecond_;
    const LONGLONG part = now.QuadPart % ticksPerSecond_;
    return whole * kNanosecondsPerSecond + part * kNanosecondsPerSecond / ticksPerSecond_;
}

void FramePacer::Restart() { schedule_.Start(Now()); }

void FramePacer::PlanNext(int unchangedAhead) { schedule_.PlanNext(Now(), unchangedAhead); }

bool FramePacer::WaitForTickOrMessage() {
    waitRanOut_ = false;
    const std::int64_t wait = schedule_.WaitFrom(Now());
    // The timer counts in 100-nanosecond units.
    if (wait < 100) return true;
    if (!timer_) {
        // Without a timer, the wait's own time-out, in whole milliseconds.
        const auto milliseconds = static_cast<DWORD>((wait + 999'999) / 1'000'000);
        waitRanOut_ = MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT,
                                                  MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT;
        return waitRanOut_;
    }
    LARGE_INTEGER due;
    due.QuadPart = -(wait / 100);  // negative: relative to now
    if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) return true;
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) {
        waitRanOut_ = true;
        return true;
    }
    CancelWaitableTimer(timer_);
    return false;
}

void FramePacer::FramePresented() {
    if (compositorPaces_) DwmFlush();
}

}  // namespace ravelmoor::win32
