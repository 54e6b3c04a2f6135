#include "platform/win32/about_dialog.h"

#include <stdexcept>

#include "platform/win32/dpi.h"

namespace ravelmoor::win32 {
namespace {

namespace look = dialog_look;
using Role = dialog_layout::ControlRole;

constexpr const wchar_t* kClassName = L"RavelmoorAbout";

}  // namespace

int AboutDialog::ControlId(Role role) { return role == Role::OkButton ? IDOK : 0; }

AboutDialog::AboutDialog(HINSTANCE instance, HWND owner) : owner_(owner) {
    // It opens over its owner, on the owner's monitor.
    layout_ = std::make_unique<dialog_layout::ScaledLayout>(
        dialog_layout::AboutLayout(), owner ? WindowDpi(owner) : PrimaryMonitorDpi());
    look::RegisterDialogClass(instance, kClassName, &look::FormWindowProc<AboutDialog>);
    window_ = look::CreateDialogWindow(instance, kClassName, Layout(), owner, this);
    if (!window_) throw std::runtime_error("Unable to create the About dialog");
    // The frame, the title, the labels and the logo are painted; the links
    // and the button are windows above them. The button is the only
    // control that takes the focus, and Escape (IDCANCEL) presses it too.
    controls_ =
        std::make_unique<look::DialogControls>(window_, Layout(), &ControlId, layout_->Dpi());
}

// Laid out afresh for the new DPI at the place the system suggests.
void AboutDialog::ChangeDpi(int dpi, const RECT* suggested) {
    if (dpi <= 0 || dpi == layout_->Dpi()) return;
    const bool hadFocus = GetFocus() && IsChild(window_, GetFocus());
    controls_.reset();
    layout_ = std::make_unique<dialog_layout::ScaledLayout>(dialog_layout::AboutLayout(), dpi);
    RECT place{};
    GetWindowRect(window_, &place);
    if (suggested) place = *suggested;
    SetWindowPos(window_, nullptr, place.left, place.top, Layout().width, Layout().height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    controls_ = std::make_unique<look::DialogControls>(window_, Layout(), &ControlId, dpi);
    if (hadFocus) SetFocus(OkButton());
    InvalidateRect(window_, nullptr, TRUE);
}

AboutDialog::~AboutDialog() {
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

HWND AboutDialog::Control(Role role) const { return controls_ ? controls_->Handle(role) : nullptr; }

HyperlinkLabel* AboutDialog::WebsiteLink() const {
    return controls_ ? controls_->Link(Role::WebsiteLink) : nullptr;
}

HyperlinkLabel* AboutDialog::EmailLink() const {
    return controls_ ? controls_->Link(Role::EmailLink) : nullptr;
}

int AboutDialog::ShowModal() {
    if (!window_) return 0;
    modalDone_ = false;
    modalResult_ = 0;
    look::CentreOnScreen(window_);
    if (owner_) EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    SetFocus(OkButton());

    MSG message;
    while (!modalDone_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // Someone ends the program: stop here and let the outer loop
            // see the quit too.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (IsDialogMessageW(window_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    // The owner gets its input back before this window goes, so the system
    // activates the owner and not some other program.
    if (owner_) EnableWindow(owner_, TRUE);
    ShowWindow(window_, SW_HIDE);
    if (owner_) SetActiveWindow(owner_);
    return modalResult_;
}

LRESULT AboutDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Until the controls stand, the window is plain.
    if (!controls_) return DefWindowProcW(window_, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            controls_->Paint(window_);
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return controls_->ControlColours(wParam);
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && OkButton()) SetFocus(OkButton());
            return 0;
        case WM_COMMAND:
            // The OK button, Enter (IDOK) and Escape (IDCANCEL) all end the
            // modal run with the OK button's modal result.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                modalResult_ = IDOK;
                modalDone_ = true;
            }
            return 0;
        case WM_DPICHANGED:
            ChangeDpi(DpiOfMessage(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            modalResult_ = IDCANCEL;
            modalDone_ = true;
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace ravelmoor::win32
