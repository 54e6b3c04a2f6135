#include "platform/win32/about_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "dialogs/about_settings.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/scaled_layout.h"
#include "platform/win32/dpi.h"
#include "layout_check.h"

namespace ravelmoor {
namespace {

using win32::AboutDialog;
using win_tests::WindowText;
using Role = dialog_layout::ControlRole;

// A hidden window standing in for the set-up window that owns the dialog.
class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "RavelmoorAboutTestOwner";
        RegisterClassA(&wc);
        owner_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 346, 255, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override {
        if (owner_) DestroyWindow(owner_);
    }
    HWND owner_ = nullptr;
};

TEST_F(AboutWindow, IsAHiddenWindowOfTheTablesSizeAndTitleOwnedByItsCaller) {
    AboutDialog about(GetModuleHandleA(nullptr), owner_);
    ASSERT_NE(about.Handle(), nullptr);
    const dialog_layout::DialogLayout& layout = dialog_layout::AboutLayout();
    EXPECT_EQ(WindowText(about.Handle()), layout.title);
    EXPECT_EQ(WindowText(about.Handle()), "About...");
    EXPECT_FALSE(IsWindowVisible(about.Handle()));
    EXPECT_EQ(GetWindow(about.Handle(), GW_OWNER), owner_);
    RECT client{};
    GetClientRect(about.Handle(), &client);
    EXPECT_EQ(client.right, layout.width);
    EXPECT_EQ(client.bottom, layout.height);
    EXPECT_EQ(GetDlgCtrlID(about.OkButton()), IDOK);
}

// Every control of the window as `layout` has it, the links included.
void ExpectAsTheLayout(const AboutDialog& about, const dialog_layout::DialogLayout& layout) {
    for (const dialog_layout::Control& control : layout.controls) {
        const win32::HyperlinkLabel* link = control.role == Role::WebsiteLink ? about.WebsiteLink()
                                            : control.role == Role::EmailLink ? about.EmailLink()
                                                                              : nullptr;
        win_tests::ExpectAsTheTable(about.Handle(), about.Control(control.role), link, control);
    }
}

TEST_F(AboutWindow, EveryControlIsWhatTheTableMakesIt) {
    AboutDialog about(GetModuleHandleA(nullptr), owner_);
    ExpectAsTheLayout(about, dialog_layout::AboutLayout());
}

TEST_F(AboutWindow, ANewDpiLaysTheWindowOutAgainFromTheScaledTable) {
    AboutDialog about(GetModuleHandleA(nullptr), owner_);
    RECT suggested{20, 10, 20 + 519, 10 + 383};
    SendMessageA(about.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    const dialog_layout::ScaledLayout expected(dialog_layout::AboutLayout(), 144);
    RECT client{};
    GetClientRect(about.Handle(), &client);
    EXPECT_EQ(client.right, 519);
    EXPECT_EQ(client.bottom, 383);
    ExpectAsTheLayout(about, expected.Layout());
}

TEST_F(AboutWindow, TheLinksOpenTheBuildsAddresses) {
    AboutDialog about(GetModuleHandleA(nullptr), owner_);
    ASSERT_TRUE(about.WebsiteLink() && about.EmailLink());
    EXPECT_EQ(about.WebsiteLink()->Url(), about_settings::kWebsiteUrl);
    EXPECT_EQ(about.EmailLink()->Url(), about_settings::kEmailUrl);
    EXPECT_EQ(about.EmailLink()->Url().rfind("mailto:", 0), 0u);
    for (const auto* link : {about.WebsiteLink(), about.EmailLink()}) {
        // Gold and underlined at rest; yellow and underlined under the pointer.
        EXPECT_EQ(link->Font(), (FontLook{kGold, FontStyle::Underline}));
        EXPECT_EQ(link->HyperlinkColour(), MakeColourRef(255, 255, 0));
        EXPECT_EQ(link->HyperlinkStyle(), FontStyle::Underline);
        EXPECT_NE(link->Pointer(), nullptr);
    }
}

TEST_F(AboutWindow, EscapeOrOkEndsTheModalRunWithResult1AndFreesTheOwner) {
    for (const WPARAM command : {static_cast<WPARAM>(IDCANCEL), static_cast<WPARAM>(IDOK)}) {
        AboutDialog about(GetModuleHandleA(nullptr), owner_);
        // Waits in the queue until the modal loop runs.
        PostMessageA(about.Handle(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        EXPECT_EQ(about.ShowModal(), 1);
        EXPECT_TRUE(IsWindowEnabled(owner_));
        EXPECT_FALSE(IsWindowVisible(about.Handle()));
    }
}

// What a timer saw from inside the modal run.
HWND gProbedOwner = nullptr;
int gOwnerEnabledInside = -1;

void CALLBACK ProbeAndEnd(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    gOwnerEnabledInside = IsWindowEnabled(gProbedOwner) ? 1 : 0;
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(AboutWindow, TheOwnerTakesNoInputWhileTheDialogRuns) {
    AboutDialog about(GetModuleHandleA(nullptr), owner_);
    gProbedOwner = owner_;
    gOwnerEnabledInside = -1;
    SetTimer(about.Handle(), 1, 10, &ProbeAndEnd);
    EXPECT_EQ(about.ShowModal(), 1);
    EXPECT_EQ(gOwnerEnabledInside, 0);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

}  // namespace
}  // namespace ravelmoor
