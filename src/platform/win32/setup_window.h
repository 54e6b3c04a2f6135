#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/setup_logic.h"
#include "platform/win32/dialog_look.h"
#include "platform/win32/setup_folders.h"

namespace ravelmoor::win32 {

// The set-up dialog on Win32: native controls at the layout's places on a
// black, borderless window with the gold frame and title. What the handlers
// read, write, tick and enable is SetupLogic's; this class only moves it
// between the logic and the controls and reports a refused write.
class TSetupFrm {
public:
    // Creates the window hidden with all its controls, then runs FormCreate.
    // The main window's closing ends the message loop; another stays hidden.
    TSetupFrm(HINSTANCE instance, const std::filesystem::path& settingsPath, bool mainWindow,
              FolderExists folderExists = FolderExistsByAttributes);
    ~TSetupFrm();
    TSetupFrm(const TSetupFrm&) = delete;
    TSetupFrm& operator=(const TSetupFrm&) = delete;

    HWND Handle() const { return window_; }

    // Shows the window centred on the screen, active, with the focus on
    // CancelBtn.
    void Show();
    bool Closed() const { return closed_; }

    // The controls, by their layout names. SelectMusicBtn is a button drawn
    // on a static control, so like a speed button it never takes the focus.
    HWND SelectMusicBtn = nullptr;
    HWND CancelBtn = nullptr;
    HWND OkBtn = nullptr;
    HWND MusicFileTxt = nullptr;
    HWND PlayMusicChk = nullptr;
    HWND ClearBtn = nullptr;
    HWND SpeedBar = nullptr;
    HWND AboutBtn = nullptr;
    HWND SelectMusicHint = nullptr;

    // The file picker; the system's open dialog unless a test puts another.
    MusicPicker Picker;

    SetupControls ReadControls() const;
    void ShowControls(const SetupControls& controls);

    void SelectMusicBtnClick();
    void ClearBtnClick();
    void OkBtnClick();
    void CancelBtnClick();
    void AboutBtnClick();

    // Control IDs; CancelBtn's is IDCANCEL, so Escape presses it.
    static constexpr int kOkBtnId = 101;
    static constexpr int kSelectMusicBtnId = 102;
    static constexpr int kMusicFileTxtId = 103;
    static constexpr int kPlayMusicChkId = 104;
    static constexpr int kClearBtnId = 105;
    static constexpr int kSpeedBarId = 106;
    static constexpr int kAboutBtnId = 107;

private:
    friend LRESULT CALLBACK dialog_look::FormWindowProc<TSetupFrm>(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void FormCreate();
    void FormClose();
    void Close();
    void Paint();
    void DrawSelectMusicBtn(const DRAWITEMSTRUCT& item);
    LRESULT DrawSpeedBarPart(const NMCUSTOMDRAW& draw);
    std::optional<std::string> RunOpenDialog(const std::string& initialFolder);
    template <typename Handler>
    void RunHandler(Handler&& handler);

    HINSTANCE instance_;
    HWND window_ = nullptr;
    bool mainWindow_;
    bool closed_ = false;
    HWND lastFocus_ = nullptr;
    SetupLogic logic_;
    dialog_look::Font windowFont_;
    dialog_look::Font systemFont_;
    dialog_look::Font capitalsFont_;
    dialog_look::Font middleFont_;
    dialog_look::Font subtitleFont_;
    // What the open dialog offers again at the next click while the window
    // is open: the file last chosen and the filter entry last used.
    std::vector<char> openFileName_;
    DWORD openFilterIndex_ = 1;
};

}  // namespace ravelmoor::win32
