#include "platform/win32/saver_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "platform/win32/dpi.h"
#include "saver/built_in_content.h"
#include "saver/placement_random.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

using testing::TempFolder;
using win32::SaverWindow;

std::vector<RECT> OtherMonitors() {
    std::vector<RECT> rects;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            GetMonitorInfoW(monitor, &info);
            if (!(info.dwFlags & MONITORINFOF_PRIMARY)) {
                reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcMonitor);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&rects));
    return rects;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The show's windows on whatever monitors the display has: the smoke test
// runs this on one, the two-monitor test on two either way round.
class SaverWindows : public ::testing::Test {
protected:
    // The pictures take a while to unpack: once for all the tests.
    static void SetUpTestSuite() { content_ = new ShowContent(LoadBuiltInContent()); }
    static void TearDownTestSuite() {
        delete content_;
        content_ = nullptr;
    }
    void SetUp() override {
        settings_ = std::make_unique<SettingsFile>(temp_.path() / "RAVELMOOR.INI");
        Start();
    }
    void TearDown() override { Stop(); }
    void Start() {
        saver_ = std::make_unique<SaverWindow>(GetModuleHandleA(nullptr), [this](ScreenGeometry g) {
            return std::make_unique<SaverSession>(*settings_, *content_, nullptr, random_, g);
        });
    }
    void Stop() {
        saver_.reset();
        // Closing the show ends the message loop, which here is no loop:
        // the quit must not reach the next test's.
        MSG quit;
        while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    static inline ShowContent* content_ = nullptr;
    TempFolder temp_;
    FixedSeedRandom random_{1};
    std::unique_ptr<SettingsFile> settings_;
    std::unique_ptr<SaverWindow> saver_;
};

void ExpectEveryMonitorCovered(const SaverWindow& saver) {
    RECT show{};
    GetWindowRect(saver.Handle(), &show);
    EXPECT_TRUE(SameRect(show, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN),
                                    GetSystemMetrics(SM_CYSCREEN)}));
    const std::vector<RECT> others = OtherMonitors();
    ASSERT_EQ(saver.CoverWindows().size(), others.size());
    for (std::size_t i = 0; i < others.size(); ++i) {
        const HWND blank = saver.CoverWindows()[i];
        RECT place{};
        GetWindowRect(blank, &place);
        EXPECT_TRUE(SameRect(place, others[i])) << place.left << "," << place.top;
        EXPECT_TRUE(IsWindowVisible(blank));
        EXPECT_NE(GetWindowLongPtrW(blank, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_EQ(GetWindow(blank, GW_OWNER), saver.Handle());
    }
}

TEST_F(SaverWindows, TheShowCoversThePrimaryMonitorAndABlackTopmostWindowEachOther) {
    ExpectEveryMonitorCovered(*saver_);
}

// After a display change the windows stand where the monitors are, wherever
// they stood before.
TEST_F(SaverWindows, ADisplayChangeLaysTheWindowsOutAgain) {
    SetWindowPos(saver_->Handle(), nullptr, 100, 50, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const HWND blank : saver_->CoverWindows()) {
        SetWindowPos(blank, nullptr, 10, 10, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessageW(saver_->Handle(), WM_DISPLAYCHANGE, 32,
                 MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    ExpectEveryMonitorCovered(*saver_);
    EXPECT_FALSE(saver_->Closed());
}

// A new DPI changes the caption's pixels, not the window's: it keeps
// covering its monitor in device pixels, whatever size the system suggests.
TEST_F(SaverWindows, ANewDpiScalesTheCaptionAndKeepsTheWindowsInDevicePixels) {
    const int dpi = saver_->CaptionDpi();
    RECT suggested{0, 0, 400, 300};
    SendMessageW(saver_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi * 2, dpi * 2),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(saver_->CaptionDpi(), dpi * 2);
    ExpectEveryMonitorCovered(*saver_);
}

TEST_F(SaverWindows, ThePointerIsHiddenOverEveryWindow) {
    std::vector<HWND> windows = saver_->CoverWindows();
    windows.push_back(saver_->Handle());
    for (const HWND window : windows) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        EXPECT_EQ(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE);
        EXPECT_EQ(GetCursor(), nullptr);
    }
}

// An error box after the show must not come up without a pointer.
TEST_F(SaverWindows, HidingTheWindowsBringsThePointerBack) {
    CURSORINFO before{};
    before.cbSize = sizeof before;
    ASSERT_TRUE(GetCursorInfo(&before));
    EXPECT_FALSE(before.flags & CURSOR_SHOWING);
    saver_->Hide();
    CURSORINFO after{};
    after.cbSize = sizeof after;
    ASSERT_TRUE(GetCursorInfo(&after));
    EXPECT_TRUE(after.flags & CURSOR_SHOWING);
}

// The black windows made afresh for a display change while an error box
// stands over the hidden show stay hidden with it.
TEST_F(SaverWindows, ADisplayChangeAfterHidingKeepsTheWindowsHidden) {
    if (saver_->CoverWindows().empty()) GTEST_SKIP() << "one monitor only";
    saver_->Hide();
    SendMessageW(saver_->Handle(), WM_DISPLAYCHANGE, 32,
                 MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(saver_->CoverWindows().size(), OtherMonitors().size());
    for (const HWND cover : saver_->CoverWindows()) EXPECT_FALSE(IsWindowVisible(cover));
    EXPECT_FALSE(IsWindowVisible(saver_->Handle()));
}

// Positions over a black window count in the show window's coordinates:
// a move over the show that is vertical from the first position seen over
// the black window keeps the show, a diagonal one over the black window
// ends it.
TEST_F(SaverWindows, TheMouseRuleTakesPositionsOverTheBlackWindowsInTheShowsCoordinates) {
    if (saver_->CoverWindows().empty()) GTEST_SKIP() << "one monitor only";
    const HWND blank = saver_->CoverWindows().front();
    POINT first{10, 10};
    SendMessageW(blank, WM_MOUSEMOVE, 0, MAKELPARAM(first.x, first.y));
    MapWindowPoints(blank, saver_->Handle(), &first, 1);
    SendMessageW(blank, WM_MOUSEMOVE, 0, MAKELPARAM(60, 10));
    EXPECT_FALSE(saver_->Closed());
    SendMessageW(saver_->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(first.x, 500));
    EXPECT_FALSE(saver_->Closed());
    SendMessageW(blank, WM_MOUSEMOVE, 0, MAKELPARAM(40, 200));
    EXPECT_TRUE(saver_->Closed());
}

TEST_F(SaverWindows, AKeyOrACloseRequestToABlackWindowEndsTheShow) {
    if (saver_->CoverWindows().empty()) GTEST_SKIP() << "one monitor only";
    for (const UINT message : {static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_CLOSE)}) {
        Stop();
        Start();
        SendMessageW(saver_->CoverWindows().back(), message, 'A', 0);
        EXPECT_TRUE(saver_->Closed()) << message;
    }
}

// The frames after the title stand still: the window sleeps through them
// rather than waking every frame, and the sleep ends when the program is no
// longer the active one.
TEST_F(SaverWindows, AStillShowIsSleptThroughUntilTheActivationGoes) {
    SendMessageW(saver_->Handle(), WM_ACTIVATEAPP, TRUE, 0);
    ASSERT_TRUE(saver_->WantsFrames());
    // The title fades in and holds for 212 ticks at SPEED 10; then only the
    // castle stands, unchanged.
    int ticks = 0;
    while (!saver_->Pacer().Sleeping() && ticks < 400) {
        saver_->Tick();
        ++ticks;
    }
    ASSERT_TRUE(saver_->Pacer().Sleeping()) << "no still frames in " << ticks << " ticks";
    SendMessageW(saver_->Handle(), WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(saver_->Pacer().Sleeping());
    EXPECT_FALSE(saver_->WantsFrames());
}

}  // namespace
}  // namespace ravelmoor
