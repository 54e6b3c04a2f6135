#include "platform/win32/setup_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <uxtheme.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/win32/about_window.h"

namespace ravelmoor::win32 {
namespace {

namespace look = dialog_look;

constexpr const char* kClassName = "RavelmoorSetup";

// Two entries, "MIDI files (*.mid, *.midi)" and "WAV file (*.wav)", as the
// open dialog wants them: description and pattern pairs, each ended by a
// zero, the list by one more.
constexpr char kMusicFilter[] =
    "MIDI files (*.mid, *.midi)\0*.mid;*.midi\0WAV file (*.wav)\0*.wav\0";

void InitialiseCommonControls() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES;  // the track bar and the tooltip
    InitCommonControlsEx(&controls);
}

}  // namespace

TSetupFrm::TSetupFrm(HINSTANCE instance, const std::filesystem::path& settingsPath,
                     bool mainWindow, FolderExists folderExists)
    : instance_(instance),
      mainWindow_(mainWindow),
      logic_(settingsPath, [this] { Close(); }, std::move(folderExists)),
      windowFont_(look::WindowFont()),
      systemFont_("System", -11),
      capitalsFont_(look::TitleFont(64)),
      middleFont_(look::TitleFont(37)),
      subtitleFont_(look::TitleFont(21, true)),
      openFileName_(32768, '\0') {
    Picker = [this](const std::string& initialFolder) { return RunOpenDialog(initialFolder); };
    InitialiseCommonControls();
    look::RegisterDialogClass(instance_, kClassName, &look::FormWindowProc<TSetupFrm>);
    window_ = look::CreateDialogWindow(instance_, kClassName, "", nullptr, this);
    if (!window_) throw std::runtime_error("Unable to create the set-up window");
    CreateControls();
    FormCreate();
}

TSetupFrm::~TSetupFrm() {
    if (window_) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

void TSetupFrm::CreateControls() {
    // Made in the layout's order, which is also the tab order of those that
    // take the focus: CancelBtn, OkBtn, PlayMusicChk, ClearBtn, SpeedBar,
    // AboutBtn. The frame, the labels and the rules are painted.
    const HFONT font = windowFont_.Handle();
    SelectMusicBtn = look::CreateControl(window_, "STATIC", "...", SS_OWNERDRAW | SS_NOTIFY,
                                         kSelectMusicBtnId, 312, 116, 19, 18, systemFont_.Handle());
    CancelBtn = look::CreateControl(window_, "BUTTON", "&Cancel", WS_TABSTOP | BS_PUSHBUTTON,
                                    IDCANCEL, 260, 223, 75, 25, font);
    OkBtn = look::CreateControl(window_, "BUTTON", "&Ok", WS_TABSTOP | BS_PUSHBUTTON, kOkBtnId,
                                100, 223, 75, 25, font);
    // A path is shown as it is: an ampersand in it is no accelerator.
    MusicFileTxt = look::CreateControl(window_, "STATIC", "",
                                       SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_SUNKEN,
                                       kMusicFileTxtId, 12, 116, 301, 17, font);
    PlayMusicChk = look::CreateControl(window_, "BUTTON", "Play &music",
                                       WS_TABSTOP | BS_AUTOCHECKBOX, kPlayMusicChkId, 12, 99, 97,
                                       15, font);
    // A themed check box draws its caption in the theme's colour; the
    // classic one takes the gold from WM_CTLCOLORSTATIC.
    SetWindowTheme(PlayMusicChk, L"", L"");
    ClearBtn = look::CreateControl(window_, "BUTTON", "C&lear", WS_TABSTOP | BS_PUSHBUTTON,
                                   kClearBtnId, 256, 135, 75, 25, font);
    SpeedBar = look::CreateControl(window_, TRACKBAR_CLASSA, "",
                                   WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS, kSpeedBarId,
                                   12, 192, 317, 21, font);
    SendMessageA(SpeedBar, TBM_SETRANGE, FALSE, MAKELPARAM(kSpeedBarMin, kSpeedBarMax));
    SendMessageA(SpeedBar, TBM_SETTICFREQ, 1, 0);
    SendMessageA(SpeedBar, TBM_SETLINESIZE, 0, 1);
    SendMessageA(SpeedBar, TBM_SETPAGESIZE, 0, 2);
    SendMessageA(SpeedBar, TBM_SETPOS, TRUE, SetupControls{}.speedPosition);
    AboutBtn = look::CreateControl(window_, "BUTTON", "&About...", WS_TABSTOP | BS_PUSHBUTTON,
                                   kAboutBtnId, 180, 224, 75, 25, font);

    SelectMusicHint = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                                      nullptr, instance_, nullptr);
    if (SelectMusicHint) {
        TTTOOLINFOA tool{};
        // The size that every version of the common controls accepts.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(SelectMusicBtn);
        char hint[] = "Select music";
        tool.lpszText = hint;
        SendMessageA(SelectMusicHint, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    lastFocus_ = CancelBtn;
}

SetupControls TSetupFrm::ReadControls() const {
    SetupControls controls;
    const int length = GetWindowTextLengthA(MusicFileTxt);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(MusicFileTxt, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    controls.musicFileText = std::move(text);
    controls.playMusicTicked = SendMessageA(PlayMusicChk, BM_GETCHECK, 0, 0) == BST_CHECKED;
    controls.playMusicEnabled = IsWindowEnabled(PlayMusicChk) != FALSE;
    controls.speedPosition = static_cast<int>(SendMessageA(SpeedBar, TBM_GETPOS, 0, 0));
    return controls;
}

void TSetupFrm::ShowControls(const SetupControls& controls) {
    SetWindowTextA(MusicFileTxt, controls.musicFileText.c_str());
    SendMessageA(PlayMusicChk, BM_SETCHECK, controls.playMusicTicked ? BST_CHECKED : BST_UNCHECKED,
                 0);
    EnableWindow(PlayMusicChk, controls.playMusicEnabled ? TRUE : FALSE);
    SendMessageA(SpeedBar, TBM_SETPOS, TRUE, controls.speedPosition);
}

template <typename Handler>
void TSetupFrm::RunHandler(Handler&& handler) {
    SetupControls controls = ReadControls();
    try {
        handler(controls);
    } catch (const std::exception& error) {
        // The handler stopped at the refused write; what it had changed
        // before that shows, and the window carries on.
        if (!closed_) ShowControls(controls);
        look::ShowHandlerError(window_, error.what());
        return;
    }
    if (!closed_) ShowControls(controls);
}

void TSetupFrm::FormCreate() {
    SetupControls controls = ReadControls();
    logic_.Load(controls);
    ShowControls(controls);
}

void TSetupFrm::SelectMusicBtnClick() {
    RunHandler([this](SetupControls& c) { logic_.ChooseMusicFile(c, Picker); });
}

void TSetupFrm::ClearBtnClick() {
    RunHandler([this](SetupControls& c) { logic_.Clear(c); });
}

void TSetupFrm::OkBtnClick() {
    RunHandler([this](SetupControls& c) { logic_.Accept(c); });
}

void TSetupFrm::CancelBtnClick() {
    RunHandler([this](SetupControls&) { logic_.Cancel(); });
}

void TSetupFrm::AboutBtnClick() {
    try {
        // A fresh dialog on every click, gone when its modal run ends.
        TAboutFrm about(instance_, window_);
        about.ShowModal();
    } catch (const std::exception& error) {
        look::ShowHandlerError(window_, error.what());
    }
    if (!closed_ && IsWindowVisible(window_)) SetActiveWindow(window_);
}

void TSetupFrm::FormClose() { logic_.Close(); }

void TSetupFrm::Close() {
    if (closed_) return;
    closed_ = true;
    FormClose();
    ShowWindow(window_, SW_HIDE);
    // Only the main window's closing ends the program.
    if (mainWindow_) PostQuitMessage(0);
}

void TSetupFrm::Show() {
    if (closed_) return;
    look::CentreOnScreen(window_);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    SetFocus(lastFocus_ ? lastFocus_ : CancelBtn);
}

std::optional<std::string> TSetupFrm::RunOpenDialog(const std::string& initialFolder) {
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = window_;
    open.lpstrFilter = kMusicFilter;
    open.nFilterIndex = openFilterIndex_;
    open.lpstrFile = openFileName_.data();
    open.nMaxFile = static_cast<DWORD>(openFileName_.size());
    open.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    open.lpstrDefExt = "mid";
    // The read-only box hidden, the dialog resizable; the file need not
    // exist, so a typed name is taken as it is.
    open.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!GetOpenFileNameA(&open)) return std::nullopt;
    openFilterIndex_ = open.nFilterIndex;
    return std::string(openFileName_.data());
}

void TSetupFrm::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    look::PaintFrame(dc);
    look::PaintTitle(dc, capitalsFont_, middleFont_);
    look::PaintLabel(dc, subtitleFont_, "Screen saver set-up", 92, 64);
    look::PaintLabel(dc, windowFont_, "Speed", 140, 176);
    look::PaintLabel(dc, windowFont_, "Slow", 12, 176);
    look::PaintLabel(dc, windowFont_, "Fast", 308, 176);
    look::PaintRule(dc, 12, 164, 321);
    look::PaintRule(dc, 12, 216, 321);
    look::PaintRule(dc, 60, 56, 233);
    EndPaint(window_, &ps);
}

void TSetupFrm::DrawSelectMusicBtn(const DRAWITEMSTRUCT& item) {
    RECT face = item.rcItem;
    DrawFrameControl(item.hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
    HGDIOBJ previous = SelectObject(item.hDC, systemFont_.Handle());
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    RECT text = item.rcItem;
    DrawTextA(item.hDC, "...", 3, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(item.hDC, previous);
}

LRESULT TSetupFrm::DrawSpeedBarPart(const NMCUSTOMDRAW& draw) {
    if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT || draw.dwItemSpec != TBCD_TICS) {
        return CDRF_DODEFAULT;
    }
    // The bar draws its ticks in the button-text colour, black on this
    // black window: they are drawn here in light grey instead, one at every
    // position, under the thumb's path.
    RECT channel{};
    RECT thumb{};
    RECT client{};
    SendMessageA(SpeedBar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageA(SpeedBar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    GetClientRect(SpeedBar, &client);
    const int thumbWidth = thumb.right - thumb.left;
    const int first = channel.left + thumbWidth / 2;
    const int span = (channel.right - channel.left) - thumbWidth;
    const int top = std::min<int>(thumb.bottom + 1, client.bottom - 3);
    const int bottom = std::min<int>(top + 3, client.bottom);
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    for (int position = kSpeedBarMin; position <= kSpeedBarMax; ++position) {
        const int x = first + span * (position - kSpeedBarMin) / (kSpeedBarMax - kSpeedBarMin);
        const RECT tick{x, top, x + 1, bottom};
        FillRect(draw.hdc, &tick, grey);
    }
    DeleteObject(grey);
    return CDRF_SKIPDEFAULT;
}

LRESULT TSetupFrm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return look::GoldOnBlack(wParam);
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->hwndFrom == SpeedBar && header->code == NM_CUSTOMDRAW) {
                return DrawSpeedBarPart(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
            }
            break;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item && item->hwndItem == SelectMusicBtn) {
                DrawSelectMusicBtn(*item);
                return TRUE;
            }
            break;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(window_, focus)) lastFocus_ = focus;
            } else {
                SetFocus(lastFocus_ ? lastFocus_ : CancelBtn);
            }
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            switch (id) {
                case IDCANCEL:  // CancelBtn, or Escape
                    CancelBtnClick();
                    return 0;
                case IDOK: {
                    // Enter: no button is the default, so it presses the
                    // focused button and nothing else.
                    HWND focus = GetFocus();
                    if (focus && IsChild(window_, focus) && look::IsPushButton(focus) &&
                        IsWindowEnabled(focus)) {
                        SendMessageA(window_, WM_COMMAND,
                                     MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                                     reinterpret_cast<LPARAM>(focus));
                    }
                    return 0;
                }
                case kOkBtnId:
                    OkBtnClick();
                    return 0;
                case kClearBtnId:
                    ClearBtnClick();
                    return 0;
                case kAboutBtnId:
                    AboutBtnClick();
                    return 0;
                case kSelectMusicBtnId:
                    if (code == STN_CLICKED) SelectMusicBtnClick();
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
        default:
            break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace ravelmoor::win32
