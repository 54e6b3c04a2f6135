// Ravelmoor on Windows: the screen saver's program entry on Win32.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "app/program_entry.h"
#include "app/settings_location.h"
#include "platform/win32/music_player.h"
#include "platform/win32/saver_window.h"
#include "platform/win32/setup_dialog.h"
#include "saver/built_in_content.h"
#include "settings/settings_file.h"

namespace ravelmoor::win32 {
namespace {

// The windows the entry creates. They outlive the message loop, as the
// program's windows do, and are destroyed when the program ends.
struct Windows {
    ShowContent content;
    ClockSeededRandom random;
    std::unique_ptr<MciMusicPlayer> music;
    std::unique_ptr<SaverWindow> saver;
    std::unique_ptr<SetupDialog> setup;

    void Destroy() {
        setup.reset();
        if (saver) saver->Finish();
        saver.reset();
        music.reset();  // closing the device ends the music
    }
};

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
    MessageBoxA(nullptr, message, "Ravelmoor", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

int Run(HINSTANCE instance) {
    Windows windows;
    try {
        // The one settings file of the run: the entry's running flag, the
        // show's speed, music and flag, the set-up dialog's values.
        const std::filesystem::path settingsPath = SettingsFilePath();
        SettingsFile settings(settingsPath);
        EntryPlatform platform;
        platform.examineArguments = [] { return ExamineArguments(__argc, __argv); };
        platform.createSaverWindow = [&] {
            windows.content = LoadBuiltInContent();
            windows.music = std::make_unique<MciMusicPlayer>();
            windows.saver = std::make_unique<SaverWindow>(instance, [&](ScreenGeometry geometry) {
                return std::make_unique<SaverSession>(settings, windows.content,
                                                      windows.music.get(), windows.random, geometry);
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
