#include "platform/win32/setup_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/win32/about_dialog.h"
#include "platform/win32/dpi.h"
#include "platform/win32/wide_text.h"

namespace ravelmoor::win32 {
namespace {

namespace look = dialog_look;
using Role = dialog_layout::ControlRole;

constexpr const wchar_t* kClassName = L"RavelmoorSetup";

// Two entries, "MIDI files (*.mid, *.midi)" and "WAV file (*.wav)", as the
// open dialog wants them: description and pattern pairs, each ended by a
// zero, the list by one more.
constexpr wchar_t kMusicFilter[] =
    L"MIDI files (*.mid, *.midi)\0*.mid;*.midi\0WAV file (*.wav)\0*.wav\0";

constexpr int kOkButtonId = 101;
constexpr int kSelectMusicButtonId = 102;
constexpr int kMusicFileTextId = 103;
constexpr int kPlayMusicCheckId = 104;
constexpr int kClearButtonId = 105;
constexpr int kSpeedBarId = 106;
constexpr int kAboutButtonId = 107;

void InitialiseCommonControls() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES;  // the track bar and the tooltip
    InitCommonControlsEx(&controls);
}

}  // namespace

int SetupDialog::ControlId(Role role) {
    switch (role) {
        case Role::CancelButton:
            return IDCANCEL;
        case Role::OkButton:
            return kOkButtonId;
        case Role::SelectMusicButton:
            return kSelectMusicButtonId;
        case Role::MusicFileText:
            return kMusicFileTextId;
        case Role::PlayMusicCheck:
            return kPlayMusicCheckId;
        case Role::ClearButton:
            return kClearButtonId;
        case Role::SpeedBar:
            return kSpeedBarId;
        case Role::AboutButton:
            return kAboutButtonId;
        default:
            return 0;
    }
}

SetupDialog::SetupDialog(HINSTANCE instance, const std::filesystem::path& settingsPath,
                         bool mainWindow, FolderExists folderExists)
    : instance_(instance),
      mainWindow_(mainWindow),
      logic_(
          settingsPath, [this] { Close(); }, std::move(folderExists)),
      openFileName_(32768, L'\0') {
    picker_ = [this](const std::string& initialFolder) { return RunOpenDialog(initialFolder); };
    InitialiseCommonControls();
    // The window opens centred on the primary monitor, laid out for its DPI.
    layout_ = std::make_unique<dialog_layout::ScaledLayout>(dialog_layout::SetupLayout(),
                                                            PrimaryMonitorDpi());
    look::RegisterDialogClass(instance_, kClassName, &look::FormWindowProc<SetupDialog>);
    window_ = look::CreateDialogWindow(instance_, kClassName, Layout(), nullptr, this);
    if (!window_) throw std::runtime_error("Unable to create the set-up window");
    MakeControls();
    SendMessageW(SpeedBar(), TBM_SETPOS, TRUE, SetupValues{}.speedPosition);
    // The tab order is the order the controls were made in, the table's;
    // it starts at the cancel button.
    lastFocus_ = CancelButton();
    Load();
}

void SetupDialog::MakeControls() {
    controls_ =
        std::make_unique<look::DialogControls>(window_, Layout(), &ControlId, layout_->Dpi());
    HWND bar = SpeedBar();
    SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELPARAM(kSpeedBarMin, kSpeedBarMax));
    SendMessageW(bar, TBM_SETTICFREQ, 1, 0);
    SendMessageW(bar, TBM_SETLINESIZE, 0, 1);
    SendMessageW(bar, TBM_SETPAGESIZE, 0, 2);
}

// The controls are made afresh from the table scaled to the new DPI, with
// what they showed and the focus where it was; the window takes the place
// the system suggests and the scaled table's size.
void SetupDialog::ChangeDpi(int dpi, const RECT* suggested) {
    if (dpi <= 0 || dpi == layout_->Dpi()) return;
    const SetupValues shown = ReadValues();
    // The control that has the focus now, when the dialog has it: the one
    // remembered at the last deactivation may be long out of date, and Enter
    // presses whichever button ends up focused.
    const bool hadFocus = GetFocus() && IsChild(window_, GetFocus());
    const HWND focused = hadFocus ? GetFocus() : lastFocus_;
    std::optional<Role> focusRole;
    for (const dialog_layout::Control& control : Layout().controls) {
        if (Control(control.role) && Control(control.role) == focused) focusRole = control.role;
    }
    controls_.reset();
    layout_ = std::make_unique<dialog_layout::ScaledLayout>(dialog_layout::SetupLayout(), dpi);
    RECT place{};
    GetWindowRect(window_, &place);
    if (suggested) place = *suggested;
    SetWindowPos(window_, nullptr, place.left, place.top, Layout().width, Layout().height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    MakeControls();
    ShowValues(shown);
    lastFocus_ = focusRole ? Control(*focusRole) : CancelButton();
    if (hadFocus) SetFocus(lastFocus_);
    InvalidateRect(window_, nullptr, TRUE);
}

SetupDialog::~SetupDialog() {
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

SetupValues SetupDialog::ReadValues() const {
    SetupValues values;
    HWND text = MusicFileText();
    const int length = GetWindowTextLengthW(text);
    std::wstring file(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(text, file.data(), length + 1);
    file.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    values.musicFileText = Utf8FromWide(file);
    values.playMusicTicked = SendMessageW(PlayMusicCheck(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    values.playMusicEnabled = IsWindowEnabled(PlayMusicCheck()) != FALSE;
    values.speedPosition = static_cast<int>(SendMessageW(SpeedBar(), TBM_GETPOS, 0, 0));
    return values;
}

void SetupDialog::ShowValues(const SetupValues& values) {
    SetWindowTextW(MusicFileText(), WideFromUtf8(values.musicFileText).c_str());
    SendMessageW(PlayMusicCheck(), BM_SETCHECK,
                 values.playMusicTicked ? BST_CHECKED : BST_UNCHECKED, 0);
    EnableWindow(PlayMusicCheck(), values.playMusicEnabled ? TRUE : FALSE);
    SendMessageW(SpeedBar(), TBM_SETPOS, TRUE, values.speedPosition);
}

void SetupDialog::ReportError(const std::exception& error) {
    look::ShowHandlerError(window_, error.what());
}

void SetupDialog::Load() {
    SetupValues values = ReadValues();
    logic_.Load(values);
    ShowValues(values);
}

void SetupDialog::ChooseMusicFile() {
    RunSetupHandler(*this, [this](SetupValues& v) { logic_.ChooseMusicFile(v, picker_); });
}

void SetupDialog::Clear() {
    RunSetupHandler(*this, [this](SetupValues& v) { logic_.Clear(v); });
}

void SetupDialog::Accept() {
    RunSetupHandler(*this, [this](SetupValues& v) { logic_.Accept(v); });
}

void SetupDialog::Cancel() {
    RunSetupHandler(*this, [this](SetupValues&) { logic_.Cancel(); });
}

void SetupDialog::ShowAbout() {
    try {
        // A fresh dialog on every click, gone when its modal run ends.
        AboutDialog about(instance_, window_);
        about.ShowModal();
    } catch (const std::exception& error) {
        look::ShowHandlerError(window_, error.what());
    }
    if (!closed_ && IsWindowVisible(window_)) SetActiveWindow(window_);
}

void SetupDialog::Close() {
    if (closed_) return;
    closed_ = true;
    logic_.Close();
    ShowWindow(window_, SW_HIDE);
    // Only the main window's closing ends the program.
    if (mainWindow_) PostQuitMessage(0);
}

void SetupDialog::Show() {
    if (closed_) return;
    look::CentreOnScreen(window_);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    SetFocus(lastFocus_ ? lastFocus_ : CancelButton());
}

std::optional<std::string> SetupDialog::RunOpenDialog(const std::string& initialFolder) {
    const std::wstring folder = OpenDialogStartFolder(initialFolder);
    OPENFILENAMEW open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = window_;
    open.lpstrFilter = kMusicFilter;
    open.nFilterIndex = openFilterIndex_;
    open.lpstrFile = openFileName_.data();
    open.nMaxFile = static_cast<DWORD>(openFileName_.size());
    open.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    open.lpstrDefExt = L"mid";
    // The read-only box hidden, the dialog resizable; the file need not
    // exist, so a typed name is taken as it is.
    open.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&open)) return std::nullopt;
    openFilterIndex_ = open.nFilterIndex;
    return Utf8FromWide(openFileName_.data());
}

LRESULT SetupDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Until the controls stand, the window is plain.
    if (!controls_) return DefWindowProcW(window_, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            controls_->Paint(window_);
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return controls_->ControlColours(wParam);
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header) {
                if (const std::optional<LRESULT> drawn = controls_->CustomDraw(*header)) {
                    return *drawn;
                }
            }
            break;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item && controls_->DrawItem(*item)) return TRUE;
            break;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(window_, focus)) lastFocus_ = focus;
            } else {
                SetFocus(lastFocus_ ? lastFocus_ : CancelButton());
            }
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            switch (id) {
                case IDCANCEL:  // the cancel button, or Escape
                    Cancel();
                    return 0;
                case IDOK: {
                    // Enter: no button is the default, so it presses the
                    // focused button and nothing else.
                    HWND focus = GetFocus();
                    if (focus && IsChild(window_, focus) && look::IsPushButton(focus) &&
                        IsWindowEnabled(focus)) {
                        SendMessageW(window_, WM_COMMAND,
                                     MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                                     reinterpret_cast<LPARAM>(focus));
                    }
                    return 0;
                }
                case kOkButtonId:
                    Accept();
                    return 0;
                case kClearButtonId:
                    Clear();
                    return 0;
                case kAboutButtonId:
                    ShowAbout();
                    return 0;
                case kSelectMusicButtonId:
                    if (code == STN_CLICKED) ChooseMusicFile();
                    return 0;
                default:
                    break;
            }
            break;
        }
        case WM_CLOSE:
            // The system's close command: the window closes, nothing is
            // written.
            Close();
            return 0;
        case WM_DPICHANGED:
            ChangeDpi(DpiOfMessage(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;  // nothing is lost: the dialog ends as Cancel
        case WM_ENDSESSION:
            if (wParam) {
                Cancel();
                if (onSessionEnd_) onSessionEnd_();
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace ravelmoor::win32
