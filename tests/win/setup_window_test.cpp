#include "platform/win32/setup_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

using testing::TempFolder;
using win32::TSetupFrm;

void WriteIni(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Text(HWND window) {
    char buffer[512] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

class SetupWindow : public ::testing::Test {
protected:
    std::filesystem::path Ini() const { return temp_.path() / "RAVELMOOR.INI"; }
    std::unique_ptr<TSetupFrm> Make() {
        return std::make_unique<TSetupFrm>(GetModuleHandleA(nullptr), Ini(), false,
                                           [this](const std::string& folder) {
                                               asked_.push_back(folder);
                                               return existing_ == folder;
                                           });
    }
    TempFolder temp_;
    std::vector<std::string> asked_;
    std::string existing_;
};

TEST_F(SetupWindow, WithoutASettingsFileTheBarStandsAt10AndTheBoxIsUntickedAndDisabled) {
    auto frm = Make();
    EXPECT_EQ(Text(frm->MusicFileTxt), "");
    EXPECT_EQ(SendMessageA(frm->PlayMusicChk, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(IsWindowEnabled(frm->PlayMusicChk));
    EXPECT_EQ(SendMessageA(frm->SpeedBar, TBM_GETPOS, 0, 0), 10);
    EXPECT_FALSE(IsWindowVisible(frm->Handle()));
}

TEST_F(SetupWindow, TheControlsStandWhereTheLayoutPutsThem) {
    auto frm = Make();
    RECT client{};
    GetClientRect(frm->Handle(), &client);
    EXPECT_EQ(client.right, 346);
    EXPECT_EQ(client.bottom, 255);
    auto place = [&](HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, frm->Handle(), reinterpret_cast<POINT*>(&r), 2);
        return std::vector<long>{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    EXPECT_EQ(place(frm->CancelBtn), (std::vector<long>{260, 223, 75, 25}));
    EXPECT_EQ(place(frm->OkBtn), (std::vector<long>{100, 223, 75, 25}));
    EXPECT_EQ(place(frm->AboutBtn), (std::vector<long>{180, 224, 75, 25}));
    EXPECT_EQ(place(frm->ClearBtn), (std::vector<long>{256, 135, 75, 25}));
    EXPECT_EQ(place(frm->MusicFileTxt), (std::vector<long>{12, 116, 301, 17}));
    EXPECT_EQ(place(frm->PlayMusicChk), (std::vector<long>{12, 99, 97, 15}));
    EXPECT_EQ(place(frm->SpeedBar), (std::vector<long>{12, 192, 317, 21}));
    EXPECT_EQ(place(frm->SelectMusicBtn), (std::vector<long>{312, 116, 19, 18}));
    EXPECT_EQ(Text(frm->CancelBtn), "&Cancel");
    EXPECT_EQ(Text(frm->OkBtn), "&Ok");
    EXPECT_EQ(Text(frm->AboutBtn), "&About...");
    EXPECT_EQ(Text(frm->ClearBtn), "C&lear");
    EXPECT_EQ(Text(frm->PlayMusicChk), "Play &music");
    EXPECT_EQ(Text(frm->SelectMusicBtn), "...");
}

TEST_F(SetupWindow, TheSelectMusicButtonHintsSelectMusic) {
    auto frm = Make();
    ASSERT_NE(frm->SelectMusicHint, nullptr);
    EXPECT_EQ(SendMessageA(frm->SelectMusicHint, TTM_GETTOOLCOUNT, 0, 0), 1);
    char text[80] = {};
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = frm->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(frm->SelectMusicBtn);
    tool.lpszText = text;
    SendMessageA(frm->SelectMusicHint, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "Select music");
}

TEST_F(SetupWindow, TheSpeedBarRunsFrom1To25InSteps1And2) {
    auto frm = Make();
    EXPECT_EQ(SendMessageA(frm->SpeedBar, TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageA(frm->SpeedBar, TBM_GETRANGEMAX, 0, 0), 25);
    EXPECT_EQ(SendMessageA(frm->SpeedBar, TBM_GETLINESIZE, 0, 0), 1);
    EXPECT_EQ(SendMessageA(frm->SpeedBar, TBM_GETPAGESIZE, 0, 0), 2);
}

TEST_F(SetupWindow, TabGoesCancelOkPlayMusicClearSpeedAbout) {
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\castle-hall.mid\r\n");
    auto frm = Make();
    std::vector<HWND> order{frm->CancelBtn};
    for (int i = 0; i < 6; ++i) order.push_back(GetNextDlgTabItem(frm->Handle(), order.back(), FALSE));
    EXPECT_EQ(order, (std::vector<HWND>{frm->CancelBtn, frm->OkBtn, frm->PlayMusicChk,
                                        frm->ClearBtn, frm->SpeedBar, frm->AboutBtn,
                                        frm->CancelBtn}));
}

TEST_F(SetupWindow, OkWritesFilePlayAndTheClampedSpeedThenCloses) {
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\castle-hall.mid\r\n[GRAPHICS]\r\nSPEED=40\r\n");
    auto frm = Make();
    EXPECT_EQ(Text(frm->MusicFileTxt), "C:\\music\\castle-hall.mid");
    EXPECT_EQ(SendMessageA(frm->PlayMusicChk, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(frm->PlayMusicChk));
    EXPECT_EQ(SendMessageA(frm->SpeedBar, TBM_GETPOS, 0, 0), 25);
    SendMessageA(frm->Handle(), WM_COMMAND, MAKEWPARAM(TSetupFrm::kOkBtnId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(frm->OkBtn));
    EXPECT_TRUE(frm->Closed());
    const SettingsFile ini(Ini());
    EXPECT_EQ(ini.ReadString("MUSIC", "FILE", "?"), "C:\\music\\castle-hall.mid");
    EXPECT_EQ(ini.ReadString("MUSIC", "PLAY", "?"), "1");
    EXPECT_EQ(ini.ReadString("GRAPHICS", "SPEED", "?"), "25");
}

TEST_F(SetupWindow, EscapeAndTheCloseCommandWriteNothing) {
    WriteIni(Ini(), "[GRAPHICS]\r\nSPEED=3\r\n");
    for (const UINT message : {static_cast<UINT>(WM_COMMAND), static_cast<UINT>(WM_CLOSE)}) {
        auto frm = Make();
        SendMessageA(frm->SpeedBar, TBM_SETPOS, TRUE, 20);
        if (message == WM_COMMAND) {
            SendMessageA(frm->Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            SendMessageA(frm->Handle(), WM_CLOSE, 0, 0);
        }
        EXPECT_TRUE(frm->Closed());
        const SettingsFile ini(Ini());
        EXPECT_EQ(ini.ReadString("GRAPHICS", "SPEED", "?"), "3");
        EXPECT_EQ(ini.ReadString("MUSIC", "FILE", "?"), "?");
    }
}

TEST_F(SetupWindow, ChoosingAFileTicksPlayAndStoresItsFolderAtOnce) {
    WriteIni(Ini(), "[MUSIC]\r\nPATH=C:\\tunes\\\r\n");
    existing_ = "C:\\tunes\\";
    auto frm = Make();
    std::vector<std::string> startedIn;
    frm->Picker = [&](const std::string& folder) -> std::optional<std::string> {
        startedIn.push_back(folder);
        return std::string("C:\\tunes\\night.wav");
    };
    SendMessageA(frm->Handle(), WM_COMMAND, MAKEWPARAM(TSetupFrm::kSelectMusicBtnId, STN_CLICKED),
                 reinterpret_cast<LPARAM>(frm->SelectMusicBtn));
    EXPECT_EQ(startedIn, (std::vector<std::string>{"C:\\tunes\\"}));
    EXPECT_EQ(Text(frm->MusicFileTxt), "C:\\tunes\\night.wav");
    EXPECT_EQ(SendMessageA(frm->PlayMusicChk, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(frm->PlayMusicChk));
    const SettingsFile ini(Ini());
    EXPECT_EQ(ini.ReadString("MUSIC", "PATH", "?"), "C:\\tunes\\");
    EXPECT_EQ(ini.ReadString("MUSIC", "FILE", "?"), "?");
}

TEST_F(SetupWindow, CancellingThePickerChangesNothing) {
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\a.mid\r\n");
    auto frm = Make();
    frm->Picker = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    SendMessageA(frm->Handle(), WM_COMMAND, MAKEWPARAM(TSetupFrm::kSelectMusicBtnId, STN_CLICKED),
                 reinterpret_cast<LPARAM>(frm->SelectMusicBtn));
    EXPECT_EQ(Text(frm->MusicFileTxt), "C:\\music\\a.mid");
    // The file's own folder was the one asked about, not a stored PATH.
    EXPECT_EQ(asked_, (std::vector<std::string>{"C:\\music\\"}));
    EXPECT_EQ(SettingsFile(Ini()).ReadString("MUSIC", "PATH", "?"), "?");
}

TEST_F(SetupWindow, ClearEmptiesTheFileAndUnticksAndDisablesPlay) {
    WriteIni(Ini(), "[MUSIC]\r\nFILE=C:\\music\\a.mid\r\nPLAY=1\r\n");
    auto frm = Make();
    SendMessageA(frm->Handle(), WM_COMMAND, MAKEWPARAM(TSetupFrm::kClearBtnId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(frm->ClearBtn));
    EXPECT_EQ(Text(frm->MusicFileTxt), "");
    EXPECT_EQ(SendMessageA(frm->PlayMusicChk, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(IsWindowEnabled(frm->PlayMusicChk));
    EXPECT_FALSE(frm->Closed());
    EXPECT_EQ(SettingsFile(Ini()).ReadString("MUSIC", "FILE", "?"), "C:\\music\\a.mid");
}

}  // namespace
}  // namespace ravelmoor
