// Ravelmoor on Windows: the screen saver's program entry on Win32.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The shell's calls need the types windows.h declares.
#include <shellapi.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_entry.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/message_boxes.h"
#include "platform/win32/music_player.h"
#include "platform/win32/saver_window.h"
#include "platform/win32/settings_folder.h"
#include "platform/win32/setup_dialog.h"
#include "platform/win32/wide_text.h"
#include "saver/show_run.h"
#include "settings/settings_file.h"

namespace ravelmoor::win32 {
namespace {

// The windows the entry creates. They outlive the message loop, as the
// program's windows do, and are destroyed when the program ends.
struct Windows {
    std::unique_ptr<ShowRun> run;
    std::unique_ptr<SaverWindow> saver;
    std::unique_ptr<SetupDialog> setup;

    void Destroy() {
        setup.reset();
        if (saver) saver->Finish();
        saver.reset();
        run.reset();  // closing the device ends the music
    }
};

// The arguments as the system passed them, in UTF-8, without the
// program's own name.
std::vector<std::string> ProgramArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

RunModes ExamineProgramArguments() {
    const std::vector<std::string> arguments = ProgramArguments();
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return ExamineArguments(views);
}

// The last resort: no window has caught the error, so the program says
// what it was and ends with code 1.
void ShowLastResortError(Windows& windows, const char* message) {
    if (windows.saver) windows.saver->Hide();
    if (windows.setup) ShowWindow(windows.setup->Handle(), SW_HIDE);
    // A window that failed has already asked the loop to end; that request
    // would close the box the moment it opens.
    MSG pending;
    while (PeekMessageW(&pending, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    dialog_look::ShowMessageBox(nullptr, message, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

int Run(HINSTANCE instance) {
    Windows windows;
    try {
        // The one settings file of the run: the entry's running flag, the
        // show's speed, music and flag, the set-up dialog's values.
        const std::filesystem::path settingsPath = UserSettingsFilePath();
        SettingsFile settings(settingsPath);
        EntryPlatform platform;
        platform.examineArguments = ExamineProgramArguments;
        platform.createSaverWindow = [&] {
            windows.run = std::make_unique<ShowRun>(settings, std::make_unique<MciMusicPlayer>());
            // The window makes its session once it knows the screen's size.
            windows.saver = std::make_unique<SaverWindow>(instance, [&](ScreenGeometry geometry) {
                return windows.run->NewSession(geometry);
            });
        };
        // The set-up dialog is the main window only when no show was made
        // before it; otherwise it exists, hidden, and is never shown.
        platform.createSetupDialog = [&] {
            windows.setup = std::make_unique<SetupDialog>(instance, settingsPath,
                                                          /*mainWindow=*/!windows.saver);
            windows.setup->SetOnSessionEnd([&] { WriteNotRunning(settings); });
        };
        platform.runMessageLoop = [&] {
            // The loop shows the main window only, and ends when it closes.
            if (windows.saver) {
                RunMessageLoop(windows.saver.get());
            } else if (windows.setup) {
                windows.setup->Show();
                dialog_look::RunDialogLoop(windows.setup->Handle());
            }
        };
        RunProgram(settings, platform);
        windows.Destroy();
    } catch (const std::exception& error) {
        ShowLastResortError(windows, error.what());
        return 1;
    } catch (...) {
        ShowLastResortError(windows, "Unknown error");
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace ravelmoor::win32

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return ravelmoor::win32::Run(instance);
}
