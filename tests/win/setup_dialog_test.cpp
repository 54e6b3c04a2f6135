/*
 * Drives the setup dialog through real window messages and checks what its controls show and what
 * lands in the settings file. A test that needs stored settings writes them before it makes the
 * dialog, because the values shown are those the file held at that moment. It then presses
 * controls or sends system messages, and reads the file again through a new SettingsFile. Nothing
 * here runs a message loop: the messages are sent, not posted, so their effects can be checked on
 * the next line.
 */
#include "platform/win32/setup_dialog.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialog_layout.h"
#include "dialogs/scaled_layout.h"
#include "layout_check.h"
#include "platform/win32/dpi.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

using testing::TempFolder;
using win32::SetupDialog;
using win_tests::WindowText;
using Role = dialog_layout::ControlRole;

void WriteIni(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps each \r\n as given; text mode would turn it into \r\r\n on Windows. The
    // stream is a temporary, so the file is closed before the function returns, and an empty text
    // cuts an existing file to nothing.
    std::ofstream(path, std::ios::binary) << text;
}

class SetupWindow : public ::testing::Test {
protected:
    std::filesystem::path Ini() const { return temp_.path() / "RAVELMOOR.INI"; }
    // The dialog's folder question is answered from existing_ and logged in asked_. The callback
    // holds this fixture's pointer, so a dialog must not outlive the test that made it.
    std::unique_ptr<SetupDialog> Make() {
        return std::make_unique<SetupDialog>(GetModuleHandleA(nullptr), Ini(), false,
                                             [this](const std::string& folder) {
                                                 asked_.push_back(folder);
                                                 return existing_ == folder;
                                             });
    }
    // Presses a control as a click would, through the window's WM_COMMAND.
    static void Press(const SetupDialog& dialog, Role role, WORD code = BN_CLICKED) {
        // WM_COMMAND carries the control's ID in the low word, the notification code in the high
        // word and the control's window in lParam.
        SendMessageA(dialog.Handle(), WM_COMMAND, MAKEWPARAM(SetupDialog::ControlId(role), code),
                     reinterpret_cast<LPARAM>(dialog.Control(role)));
    }
    TempFolder temp_;
    // The folders the dialog asked about, in the order of asking.
    std::vector<std::string> asked_;
    // The one folder reported as existing, compared letter for letter, so the closing backslash
    // counts.
    std::string existing_;
};

TEST_F(SetupWindow, WithoutASettingsFileTheBarStandsAt10AndTheBoxIsUntickedAndDisabled) {
    auto dialog = Make();
    EXPECT_EQ(WindowText(dialog->MusicFileText()), "");
    EXPECT_EQ(SendMessageA(dialog->PlayMusicCheck(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(IsWindowEnabled(dialog->PlayMusicCheck()));
    EXPECT_EQ(SendMessageA(dialog->SpeedBar(), TBM_GETPOS, 0, 0), 10);
    // Making the dialog does not show it; that takes a call to Show.
    EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
}

TEST_F(SetupWindow, EveryControlIsWhatTheTableMakesIt) {
    auto dialog = Make();
    const dialog_layout::DialogLayout& layout = dialog_layout::SetupLayout();
    RECT client{};
    // The table's size is that of the client area, without frame and caption. It is compared
    // unscaled, so the dialog is expected to come up at 96 DPI.
    GetClientRect(dialog->Handle(), &client);
    EXPECT_EQ(client.right, layout.width);
    EXPECT_EQ(client.bottom, layout.height);
    EXPECT_EQ(WindowText(dialog->Handle()), layout.title);
    for (const dialog_layout::Control& control : layout.controls) {
        win_tests::ExpectAsTheTable(dialog->Handle(), dialog->Control(control.role), nullptr,
                                    control);
    }
}

// Moved to a monitor of 144 DPI, the window and every control take the
// table scaled by 1.5, keep what they showed, and go back at 96.
TEST_F(SetupWindow, ANewDpiLaysTheWindowOutAgainFromTheScaledTable) {
    // The speed is 7 rather than the default 10, so a bar made afresh without its old value would
    // be noticed.
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\night.mid\r\n[GRAPHICS]\r\nSPEED=7\r\n");
    auto dialog = Make();
    // Going back to 96 shows that sizes come from the table and not from the last layout: a width
    // of 100 becomes 150 at 144 DPI and must be exactly 100 again.
    for (const int dpi : {144, 96}) {
        SCOPED_TRACE(dpi);
        // The suggested size is the same in both passes while the expected one differs: only the
        // corner, 40 and 30, is taken from it.
        RECT suggested{40, 30, 40 + 519, 30 + 383};
        SendMessageA(dialog->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const dialog_layout::ScaledLayout expected(dialog_layout::SetupLayout(), dpi);
        RECT client{};
        GetClientRect(dialog->Handle(), &client);
        EXPECT_EQ(client.right, expected.Layout().width);
        EXPECT_EQ(client.bottom, expected.Layout().height);
        RECT place{};
        GetWindowRect(dialog->Handle(), &place);
        EXPECT_EQ(place.left, 40);
        EXPECT_EQ(place.top, 30);
        for (const dialog_layout::Control& control : expected.Layout().controls) {
            win_tests::ExpectAsTheTable(dialog->Handle(), dialog->Control(control.role), nullptr,
                                        control);
        }
        EXPECT_EQ(WindowText(dialog->MusicFileText()), "C:\\music\\night.mid");
        EXPECT_EQ(SendMessageA(dialog->PlayMusicCheck(), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(SendMessageA(dialog->SpeedBar(), TBM_GETPOS, 0, 0), 7);
        // The controls of the old layout are gone: one window per control.
        int children = 0;
        for (HWND c = GetWindow(dialog->Handle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            ++children;
        }
        // Controls left over from the old layout would make this 16 after the first change.
        EXPECT_EQ(children, 8);
    }
}

// Enter presses the focused button: a move to another monitor must not
// hand the focus from OK back to the button focused long before.
TEST_F(SetupWindow, ANewDpiKeepsTheFocusOnTheControlThatHasIt) {
    auto dialog = Make();
    dialog->Show();
    SetFocus(dialog->OkButton());
    // If OK did not have the focus to begin with, the check after the DPI change would prove
    // nothing.
    ASSERT_EQ(GetFocus(), dialog->OkButton());
    RECT suggested{40, 30, 40 + 519, 30 + 383};
    SendMessageA(dialog->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    // The button is asked for again, since the handle from before the change belongs to a
    // destroyed window.
    EXPECT_EQ(GetFocus(), dialog->OkButton());
}

TEST_F(SetupWindow, TheSelectMusicButtonShowsTheTablesHint) {
    auto dialog = Make();
    ASSERT_NE(dialog->SelectMusicHint(), nullptr);
    EXPECT_EQ(SendMessageA(dialog->SelectMusicHint(), TTM_GETTOOLCOUNT, 0, 0), 1);
    char text[80] = {};
    TTTOOLINFOA tool{};
    // This size leaves out the structure's last field, lpReserved, so that common controls older
    // than version 6 accept it too.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = dialog->Handle();
    // A tooltip finds its tool by hwnd and uId together. Here the ID is the button's own window
    // handle, and both must match what the dialog registered.
    tool.uId = reinterpret_cast<UINT_PTR>(dialog->SelectMusicButton());
    tool.lpszText = text;
    SendMessageA(dialog->SelectMusicHint(), TTM_GETTEXTA, sizeof text,
                 reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(text, dialog_layout::Get(dialog_layout::SetupLayout(), Role::SelectMusicButton).hint);
}

TEST_F(SetupWindow, TheSpeedBarRunsFrom1To25InSteps1And2) {
    auto dialog = Make();
    EXPECT_EQ(SendMessageA(dialog->SpeedBar(), TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageA(dialog->SpeedBar(), TBM_GETRANGEMAX, 0, 0), 25);
    EXPECT_EQ(SendMessageA(dialog->SpeedBar(), TBM_GETLINESIZE, 0, 0), 1);
    EXPECT_EQ(SendMessageA(dialog->SpeedBar(), TBM_GETPAGESIZE, 0, 0), 2);
}

TEST_F(SetupWindow, TabGoesRoundTheControlsInTheTablesOrder) {
    // A music file is named so that the play box is enabled: GetNextDlgTabItem passes over
    // disabled controls, and the round would come out one stop short.
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\castle-hall.mid\r\n");
    auto dialog = Make();
    std::vector<HWND> stops;
    for (const dialog_layout::Control& control : dialog_layout::SetupLayout().controls) {
        if (control.tabStop) stops.push_back(dialog->Control(control.role));
    }
    ASSERT_EQ(stops.size(), 6u);
    EXPECT_EQ(stops.front(), dialog->CancelButton());
    std::vector<HWND> order{stops.front()};
    // Six steps from the first stop give seven entries, the last of which must be the first stop
    // again.
    for (std::size_t i = 0; i < stops.size(); ++i) {
        order.push_back(GetNextDlgTabItem(dialog->Handle(), order.back(), FALSE));
    }
    stops.push_back(stops.front());
    EXPECT_EQ(order, stops);
}

TEST_F(SetupWindow, OkWritesFilePlayAndTheClampedSpeedThenCloses) {
    // PLAY is absent, yet the box comes up ticked because a file is named. SPEED=40 lies above the
    // bar's range and is shown, and later stored, as 25.
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\castle-hall.mid\r\n[GRAPHICS]\r\nSPEED=40\r\n");
    auto dialog = Make();
    EXPECT_EQ(WindowText(dialog->MusicFileText()), "C:\\music\\castle-hall.mid");
    EXPECT_EQ(SendMessageA(dialog->PlayMusicCheck(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(dialog->PlayMusicCheck()));
    EXPECT_EQ(SendMessageA(dialog->SpeedBar(), TBM_GETPOS, 0, 0), 25);
    Press(*dialog, Role::OkButton);
    EXPECT_TRUE(dialog->Closed());
    const SettingsFile ini(Ini());
    // The "?" is the fallback for a key that is not there, so it can't be mistaken for a stored
    // value.
    EXPECT_EQ(ini.ReadString("MUSIC", "FILE", "?"), "C:\\music\\castle-hall.mid");
    EXPECT_EQ(ini.ReadString("MUSIC", "PLAY", "?"), "1");
    EXPECT_EQ(ini.ReadString("GRAPHICS", "SPEED", "?"), "25");
}

TEST_F(SetupWindow, EscapeAndTheCloseCommandWriteNothing) {
    WriteIni(Ini(), "[GRAPHICS]\r\nSPEED=3\r\n");
    for (const UINT message : {static_cast<UINT>(WM_COMMAND), static_cast<UINT>(WM_CLOSE)}) {
        auto dialog = Make();
        // Moves the bar away from the stored 3, so that a wrongful save would show up as 20.
        SendMessageA(dialog->SpeedBar(), TBM_SETPOS, TRUE, 20);
        if (message == WM_COMMAND) {
            // Escape reaches a dialog window as a command with the ID IDCANCEL.
            SendMessageA(dialog->Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            SendMessageA(dialog->Handle(), WM_CLOSE, 0, 0);
        }
        EXPECT_TRUE(dialog->Closed());
        const SettingsFile ini(Ini());
        EXPECT_EQ(ini.ReadString("GRAPHICS", "SPEED", "?"), "3");
        EXPECT_EQ(ini.ReadString("MUSIC", "FILE", "?"), "?");
    }
}

TEST_F(SetupWindow, TheSessionsEndIsAllowedAndEndsTheDialogAsCancelThenTellsTheProgram) {
    WriteIni(Ini(), "[GRAPHICS]\r\nSPEED=3\r\n");
    auto dialog = Make();
    int told = 0;
    dialog->SetOnSessionEnd([&] { ++told; });
    SendMessageA(dialog->SpeedBar(), TBM_SETPOS, TRUE, 20);
    // This message only asks whether the session may end; TRUE agrees, and nothing may be closed
    // yet.
    EXPECT_EQ(SendMessageA(dialog->Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    // Another program refused: the session goes on, and so does the dialog.
    SendMessageA(dialog->Handle(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_FALSE(dialog->Closed());
    EXPECT_EQ(told, 0);
    // A wParam of TRUE means that the session really ends. The callback must then run exactly
    // once, and the bar's 20 is dropped as on cancel.
    SendMessageA(dialog->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(dialog->Closed());
    EXPECT_EQ(told, 1);
    const SettingsFile ini(Ini());
    EXPECT_EQ(ini.ReadString("GRAPHICS", "SPEED", "?"), "3");
    EXPECT_EQ(ini.ReadString("MUSIC", "PLAY", "?"), "?");
}

TEST_F(SetupWindow, ChoosingAFileTicksPlayAndStoresItsFolderAtOnce) {
    WriteIni(Ini(), "[MUSIC]\r\nPATH=C:\\tunes\\\r\n");
    // The stored PATH counts as existing, so the picker is expected to start there.
    existing_ = "C:\\tunes\\";
    auto dialog = Make();
    std::vector<std::string> startedIn;
    // Takes the place of the system's file dialog: it gets the starting folder and returns the
    // chosen file, or nullopt for a cancelled choice.
    dialog->SetMusicPicker([&](const std::string& folder) -> std::optional<std::string> {
        startedIn.push_back(folder);
        return std::string("C:\\tunes\\night.wav");
    });
    Press(*dialog, Role::SelectMusicButton, STN_CLICKED);
    EXPECT_EQ(startedIn, (std::vector<std::string>{"C:\\tunes\\"}));
    EXPECT_EQ(WindowText(dialog->MusicFileText()), "C:\\tunes\\night.wav");
    EXPECT_EQ(SendMessageA(dialog->PlayMusicCheck(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(dialog->PlayMusicCheck()));
    const SettingsFile ini(Ini());
    EXPECT_EQ(ini.ReadString("MUSIC", "PATH", "?"), "C:\\tunes\\");
    // Only the folder is stored at once; the file name waits for OK, which is not pressed here.
    EXPECT_EQ(ini.ReadString("MUSIC", "FILE", "?"), "?");
}

TEST_F(SetupWindow, CancellingThePickerChangesNothing) {
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\a.mid\r\n");
    auto dialog = Make();
    dialog->SetMusicPicker(
        [](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    Press(*dialog, Role::SelectMusicButton, STN_CLICKED);
    EXPECT_EQ(WindowText(dialog->MusicFileText()), "C:\\music\\a.mid");
    // The file's own folder was the one asked about, not a stored PATH.
    EXPECT_EQ(asked_, (std::vector<std::string>{"C:\\music\\"}));
    // Asking about a folder does not store it; PATH is written only after a file has been chosen.
    EXPECT_EQ(SettingsFile(Ini()).ReadString("MUSIC", "PATH", "?"), "?");
}

TEST_F(SetupWindow, ClearEmptiesTheFileAndUnticksAndDisablesPlay) {
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\a.mid\r\nPLAY=1\r\n");
    auto dialog = Make();
    Press(*dialog, Role::ClearButton);
    EXPECT_EQ(WindowText(dialog->MusicFileText()), "");
    EXPECT_EQ(SendMessageA(dialog->PlayMusicCheck(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(IsWindowEnabled(dialog->PlayMusicCheck()));
    EXPECT_FALSE(dialog->Closed());
    // Clear changes the window alone. The old name stays in the file because OK was not pressed.
    EXPECT_EQ(SettingsFile(Ini()).ReadString("MUSIC", "FILE", "?"), "C:\\music\\a.mid");
}

// Ночь.wav in C:\music, in UTF-8 as the settings file holds it.
constexpr const char* kNightWav = "C:\\music\\\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.wav";
// The same name in UTF-16, to compare with the window's text. Each Cyrillic letter is two bytes in
// the UTF-8 form: D0 9D is U+041D.
constexpr const wchar_t* kNightWavWide = L"C:\\music\\\u041d\u043e\u0447\u044c.wav";

// Names outside the system's code page, in the file and from the picker,
// are shown as they are and stored in UTF-8.
TEST_F(SetupWindow, AUnicodeNameIsShownAsItIsAndStoredInUtf8) {
    WriteIni(Ini(), std::string("[MUSIC]\r\nFILE=") + kNightWav + "\r\n");
    auto dialog = Make();
    wchar_t shown[MAX_PATH] = {};
    // The wide call is needed here: an ANSI read would lose letters the code page does not have.
    GetWindowTextW(dialog->MusicFileText(), shown, MAX_PATH);
    EXPECT_EQ(std::wstring(shown), kNightWavWide);
    Press(*dialog, Role::OkButton);
    EXPECT_EQ(SettingsFile(Ini()).ReadString("MUSIC", "FILE", "?"), kNightWav);

    // Chosen in the picker, from a folder named Łukasz.
    WriteIni(Ini(), "");
    auto second = Make();
    // A hex escape runs on over every hex digit that follows. The u ends \x81 here, but a letter
    // from a to f would be swallowed into it.
    const std::string chosen = "C:\\\xC5\x81ukasz\\\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.wav";
    second->SetMusicPicker(
        [&](const std::string&) -> std::optional<std::string> { return chosen; });
    Press(*second, Role::SelectMusicButton, STN_CLICKED);
    GetWindowTextW(second->MusicFileText(), shown, MAX_PATH);
    EXPECT_EQ(std::wstring(shown), L"C:\\\u0141ukasz\\\u041d\u043e\u0447\u044c.wav");
    // Read before OK is pressed, and from a file that was emptied above, so the choice itself must
    // have written the folder.
    EXPECT_EQ(SettingsFile(Ini()).ReadString("MUSIC", "PATH", "?"), "C:\\\xC5\x81ukasz\\");
    Press(*second, Role::OkButton);
    EXPECT_EQ(SettingsFile(Ini()).ReadString("MUSIC", "FILE", "?"), chosen);
}

// A file written in the old ANSI form: its Latin-1 name reads as the
// system's code page gives it, and OK writes it back in UTF-8. The smoke
// test runs Wine with the code page 1252.
TEST_F(SetupWindow, AnOldAnsiNameIsReadInTheCodePageAndRewrittenInUtf8) {
    // The byte E9 is é in 1252 but another letter elsewhere, such as й in 1251, so the expected
    // name holds for this code page alone.
    if (GetACP() != 1252) GTEST_SKIP() << "the code page is " << GetACP() << ", not 1252";
    // These bytes are not valid UTF-8: E9 announces two continuation bytes, and the t after it is
    // not one.
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\\xE9t\xE9.wav\r\n");
    auto dialog = Make();
    wchar_t shown[MAX_PATH] = {};
    GetWindowTextW(dialog->MusicFileText(), shown, MAX_PATH);
    EXPECT_EQ(std::wstring(shown), L"C:\\music\\\u00e9t\u00e9.wav");
    Press(*dialog, Role::OkButton);
    // Each é grows from the single byte E9 to the pair C3 A9.
    EXPECT_EQ(SettingsFile(Ini()).ReadString("MUSIC", "FILE", "?"),
              "C:\\music\\\xC3\xA9t\xC3\xA9.wav");
}

}  // namespace
}  // namespace ravelmoor
