#include "platform/win32/hyperlink_label.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/colour.h"
#include "platform/win32/wide_text.h"

namespace ravelmoor {
namespace {

constexpr ColourRef kYellow = MakeColourRef(255, 255, 0);
constexpr FontStyles kUnderline = FontStyle::Underline;

// A hidden top-level window holding one link, whose opener only records.
class LinkWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "RavelmoorLinkTestParent";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 346, 255, nullptr,
                                  nullptr, wc.hInstance, nullptr);
        ASSERT_NE(parent_, nullptr);
        link_ = std::make_unique<win32::HyperlinkLabel>(parent_, 84, 148,
                                                        "Visit the Ravelmoor Castle website");
        ASSERT_NE(link_->Handle(), nullptr);
        link_->SetFont(FontLook{kGold, kUnderline});
        link_->SetHyperlinkColour(kYellow);
        link_->SetHyperlinkStyle(kUnderline);
        link_->SetUrl("https://ravelmoor.example.org/");
        link_->SetOnClick([this] { events_.push_back("click"); });
        link_->SetOpener([this](HWND owner, const wchar_t* file) {
            owners_.push_back(owner);
            events_.push_back("open " + win32::Utf8FromWide(file));
        });
    }
    void TearDown() override {
        link_.reset();
        if (parent_) DestroyWindow(parent_);
    }
    void ClickWithTheMouse() {
        SendMessageA(link_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        SendMessageA(link_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }

    HWND parent_ = nullptr;
    std::unique_ptr<win32::HyperlinkLabel> link_;
    std::vector<std::string> events_;
    std::vector<HWND> owners_;
};

TEST_F(LinkWindow, SizesItselfToItsCaption) {
    RECT r{};
    GetWindowRect(link_->Handle(), &r);
    EXPECT_GT(r.right - r.left, 20);
    EXPECT_GT(r.bottom - r.top, 5);
}

TEST_F(LinkWindow, PointerEntryShowsTheLinkColourAndLeavingRestoresTheSavedLook) {
    SendMessageA(link_->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(link_->Font(), (FontLook{kYellow, kUnderline}));
    SendMessageA(link_->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(link_->Font(), (FontLook{kGold, kUnderline}));
}

TEST_F(LinkWindow, FurtherMovementsOverTheLinkSaveNothing) {
    SendMessageA(link_->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    SendMessageA(link_->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 3));
    SendMessageA(link_->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(link_->Font(), (FontLook{kGold, kUnderline}));
    // The next visit is an entry again.
    SendMessageA(link_->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(link_->Font(), (FontLook{kYellow, kUnderline}));
}

TEST_F(LinkWindow, AClickRunsOnClickFirstThenOpensTheAddressWithTheTopLevelOwner) {
    ClickWithTheMouse();
    EXPECT_EQ(events_, (std::vector<std::string>{"click", "open https://ravelmoor.example.org/"}));
    ASSERT_EQ(owners_.size(), 1u);
    EXPECT_EQ(owners_[0], parent_);
}

TEST_F(LinkWindow, AReleaseAwayFromTheLinkIsNoClick) {
    SendMessageA(link_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(link_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2000, 2));
    EXPECT_TRUE(events_.empty());
}

TEST_F(LinkWindow, WithoutOnClickTheClickOnlyOpens) {
    link_->SetOnClick(nullptr);
    ClickWithTheMouse();
    EXPECT_EQ(events_, (std::vector<std::string>{"open https://ravelmoor.example.org/"}));
}

TEST_F(LinkWindow, AnEmptyAddressStillGoesToTheShell) {
    link_->SetUrl("");
    link_->Click();
    EXPECT_EQ(events_, (std::vector<std::string>{"click", "open "}));
}

TEST_F(LinkWindow, LongAddressesReachTheShellWhole) {
    for (const std::size_t length : {255u, 256u, 1000u}) {
        events_.clear();
        const std::string url = "https://ravelmoor.example.org/" + std::string(length - 30, 'x');
        ASSERT_EQ(url.size(), length);
        link_->SetUrl(url);
        link_->Click();
        EXPECT_EQ(events_, (std::vector<std::string>{"click", "open " + url})) << length;
    }
}

// The shell gets the address in UTF-16, whatever the system's code page.
TEST_F(LinkWindow, AnAddressOutsideTheCodePageReachesTheShellAsItIs) {
    const std::wstring wide = L"https://example.org/\u0418\u0432\u0430\u043d/\u0141ukasz";
    std::vector<std::wstring> opened;
    link_->SetOpener([&](HWND, const wchar_t* file) { opened.push_back(file); });
    link_->SetUrl(win32::Utf8FromWide(wide));
    link_->Click();
    EXPECT_EQ(opened, std::vector<std::wstring>{wide});
}

TEST_F(LinkWindow, AFailingOnClickEndsTheClickBeforeTheShell) {
    link_->SetOnClick([] { throw std::runtime_error("no"); });
    EXPECT_THROW(link_->Click(), std::runtime_error);
    EXPECT_TRUE(owners_.empty());
}

TEST_F(LinkWindow, ShowsTheHandOverTheLinkWhenGivenOne) {
    link_->SetPointer(LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(SendMessageA(link_->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link_->Handle()),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
}

}  // namespace
}  // namespace ravelmoor
