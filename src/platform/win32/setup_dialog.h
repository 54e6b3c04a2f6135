#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialog_layout.h"
#include "dialogs/scaled_layout.h"
#include "dialogs/setup_handler.h"
#include "dialogs/setup_logic.h"
#include "platform/win32/control_builder.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/setup_folders.h"

namespace ravelmoor::win32 {

// The set-up dialog on Win32: native controls made from the layout table in
// src/dialogs/dialog_layout.cpp, scaled to the monitor's DPI, on a black,
// borderless window with the gold frame and title; moved to a monitor of
// another DPI, it is laid out again for that one. What the handlers read, write, tick and enable is
// SetupLogic's; this class only moves it between the logic and the
// controls and reports a refused write.
class SetupDialog : public SetupWindow {
public:
    // Creates the window hidden with all its controls, then runs Load.
    // The main window's closing ends the message loop; another stays hidden.
    SetupDialog(HINSTANCE instance, const std::filesystem::path& settingsPath, bool mainWindow,
                FolderExists folderExists = FolderExistsByAttributes);
    ~SetupDialog() override;
    SetupDialog(const SetupDialog&) = delete;
    SetupDialog& operator=(const SetupDialog&) = delete;

    HWND Handle() const { return window_; }

    // Shows the window centred on the screen, active, with the focus on
    // the cancel button.
    void Show();

    // The layout the window has now: the table scaled to its monitor's DPI.
    const dialog_layout::DialogLayout& Layout() const { return layout_->Layout(); }
    bool Closed() const override { return closed_; }

    // The window of a control of the table; nullptr for a painted one.
    HWND Control(dialog_layout::ControlRole role) const { return controls_->Handle(role); }
    // The controls the user works, by their roles.
    HWND SelectMusicButton() const {
        return Control(dialog_layout::ControlRole::SelectMusicButton);
    }
    HWND CancelButton() const { return Control(dialog_layout::ControlRole::CancelButton); }
    HWND OkButton() const { return Control(dialog_layout::ControlRole::OkButton); }
    HWND MusicFileText() const { return Control(dialog_layout::ControlRole::MusicFileText); }
    HWND PlayMusicCheck() const { return Control(dialog_layout::ControlRole::PlayMusicCheck); }
    HWND ClearButton() const { return Control(dialog_layout::ControlRole::ClearButton); }
    HWND SpeedBar() const { return Control(dialog_layout::ControlRole::SpeedBar); }
    HWND AboutButton() const { return Control(dialog_layout::ControlRole::AboutButton); }
    // The tooltip that hints "Select music" over the speed button.
    HWND SelectMusicHint() const {
        return controls_->Hint(dialog_layout::ControlRole::SelectMusicButton);
    }

    // The file picker; the system's open dialog unless a test puts another.
    void SetMusicPicker(MusicPicker picker) { picker_ = std::move(picker); }

    // What the program does when the system ends the session, once the
    // dialog has closed as Cancel closes it: the system may end the process
    // as soon as the window has been told.
    void SetOnSessionEnd(std::function<void()> onSessionEnd) {
        onSessionEnd_ = std::move(onSessionEnd);
    }

    // What the handlers work on: the values the controls show.
    SetupValues ReadValues() const override;
    void ShowValues(const SetupValues& values) override;
    void ReportError(const std::exception& error) override;

    // The handlers, each bound to its control.
    void ChooseMusicFile();
    void Clear();
    void Accept();
    void Cancel();
    void ShowAbout();

    // The control IDs; the cancel button's is IDCANCEL, so Escape presses
    // it. Zero for a control that is no window.
    static int ControlId(dialog_layout::ControlRole role);

private:
    friend LRESULT CALLBACK dialog_look::FormWindowProc<SetupDialog>(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Load();
    void Close();
    void MakeControls();
    void ChangeDpi(int dpi, const RECT* suggested);
    std::optional<std::string> RunOpenDialog(const std::string& initialFolder);

    HINSTANCE instance_;
    HWND window_ = nullptr;
    bool mainWindow_;
    bool closed_ = false;
    HWND lastFocus_ = nullptr;
    SetupLogic logic_;
    std::unique_ptr<dialog_layout::ScaledLayout> layout_;
    std::unique_ptr<dialog_look::DialogControls> controls_;
    MusicPicker picker_;
    std::function<void()> onSessionEnd_;
    // What the open dialog offers again at the next click while the window
    // is open: the file last chosen and the filter entry last used.
    std::vector<wchar_t> openFileName_;
    DWORD openFilterIndex_ = 1;
};

}  // namespace ravelmoor::win32
