#include "platform/win32/about_window.h"

#include <exception>
#include <string>

#include "dialogs/about_settings.h"
#include "saver/built_in_content.h"

namespace ravelmoor::win32 {
namespace {

namespace look = dialog_look;

constexpr const char* kClassName = "RavelmoorAbout";

}  // namespace

TAboutFrm::TAboutFrm(HINSTANCE instance, HWND owner)
    : owner_(owner),
      windowFont_(look::WindowFont()),
      capitalsFont_(look::TitleFont(64)),
      middleFont_(look::TitleFont(37)),
      subtitleFont_(look::TitleFont(21, true)),
      logo_(LoadLogo()) {
    look::RegisterDialogClass(instance, kClassName, &look::FormWindowProc<TAboutFrm>);
    window_ = look::CreateDialogWindow(instance, kClassName, "About...", owner, this);
    if (!window_) return;

    // The frame, the title, the labels and the logo are painted; the links
    // and the button are windows above them.
    const std::string site(about_settings::kWebsiteUrl);
    const std::string mail(about_settings::kEmailUrl);
    Hyperlink1 = std::make_unique<HyperlinkLabel>(window_, 84, 148, "Visit the Ravelmoor Castle website");
    Hyperlink2 = std::make_unique<HyperlinkLabel>(window_, 144, 176, "E-mail me");
    for (auto* link : {Hyperlink1.get(), Hyperlink2.get()}) {
        // Gold and underlined at rest; the hover turns the colour alone.
        link->SetFont(FontLook{kGold, FontStyle::Underline});
        link->SetHyperlinkColour(look::kYellow);
        link->SetHyperlinkStyle(FontStyle::Underline);
        link->SetPointer(LoadCursor(nullptr, IDC_HAND));
    }
    Hyperlink1->SetUrl(site);
    Hyperlink2->SetUrl(mail);

    // The only control that takes the focus. Its ID is IDOK, so Enter (which
    // a dialog turns into IDOK) presses it, and Escape (IDCANCEL) too.
    OkBtn = look::CreateControl(window_, "BUTTON", "&Ok", WS_TABSTOP | BS_PUSHBUTTON, IDOK, 264,
                                222, 75, 25, windowFont_.Handle());
}

TAboutFrm::~TAboutFrm() {
    Hyperlink1.reset();
    Hyperlink2.reset();
    if (window_) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

int TAboutFrm::ShowModal() {
    if (!window_) return 0;
    modalDone_ = false;
    modalResult_ = 0;
    look::CentreOnScreen(window_);
    if (owner_) EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    SetFocus(OkBtn);

    MSG message;
    while (!modalDone_) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // Someone ends the program: stop here and let the outer loop
            // see the quit too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (IsDialogMessageA(window_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    // The owner gets its input back before this window goes, so the system
    // activates the owner and not some other program.
    if (owner_) EnableWindow(owner_, TRUE);
    ShowWindow(window_, SW_HIDE);
    if (owner_) SetActiveWindow(owner_);
    return modalResult_;
}

void TAboutFrm::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    look::PaintFrame(dc);
    look::PaintTitle(dc, capitalsFont_, middleFont_);
    look::PaintRule(dc, 60, 56, 233);
    look::PaintLabel(dc, subtitleFont_, "Screen saver", 112, 64);
    look::PaintLabel(dc, windowFont_, "Created by", 140, 108);
    const std::string author(about_settings::kAuthorName);
    look::PaintLabel(dc, windowFont_, author.c_str(), 132, 124);
    if (logo_.width > 0 && logo_.height > 0) {
        // 0xFFRRGGBB top-down is a 32-bit DIB's own layout: drawn unscaled.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = logo_.width;
        info.bmiHeader.biHeight = -logo_.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 8, 208, logo_.width, logo_.height, 0, 0, 0, logo_.height,
                          logo_.pixels.data(), &info, DIB_RGB_COLORS);
    }
    EndPaint(window_, &ps);
}

LRESULT TAboutFrm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return look::GoldOnBlack(wParam);
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && OkBtn) SetFocus(OkBtn);
            return 0;
        case WM_COMMAND:
            // OkBtn, Enter (IDOK) and Escape (IDCANCEL) all end the modal
            // run with OkBtn's modal result.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                modalResult_ = IDOK;
                modalDone_ = true;
            }
            return 0;
        case WM_CLOSE:
            modalResult_ = IDCANCEL;
            modalDone_ = true;
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace ravelmoor::win32
