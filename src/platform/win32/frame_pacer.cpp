#include "platform/win32/frame_pacer.h"

#include <dwmapi.h>
#include <mmsystem.h>

namespace ravelmoor::win32 {
namespace {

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
    // The wait's own time-out keeps to the frame time once the timer runs
    // at a millisecond, not 15.6; since Windows 10 2004 the request holds
    // for this process alone. A waitable timer would keep to it without
    // the request, but arming one each frame is a call more, and under
    // Wine a round trip to its server, which cost more than the rest of
    // the wait.
    raisedTimerResolution_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    Restart();
}

FramePacer::~FramePacer() {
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
    if (wait < 100) return true;
    // In whole milliseconds, rounded up: the tick comes at most that much
    // late, and the grid keeps the pace.
    const auto milliseconds = static_cast<DWORD>((wait + 999'999) / 1'000'000);
    waitRanOut_ = MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT,
                                              MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT;
    return waitRanOut_;
}

void FramePacer::FramePresented() {
    if (compositorPaces_) DwmFlush();
}

}  // namespace ravelmoor::win32
