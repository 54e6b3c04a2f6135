#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_file.h"

namespace ravelmoor {

// The values the set-up window's controls show, as far as the settings are
// concerned. A platform copies them out of its controls before a handler
// runs and back afterwards (RunSetupHandler), so the rules below never touch
// a control and the Windows and Qt windows share them.
struct SetupValues {
    std::string musicFileText;     // the text of the musicFileText box
    bool playMusicTicked = false;  // playMusicCheck's tick
    bool playMusicEnabled = true;  // whether playMusicCheck can be used
    int speedPosition = 5;         // speedBar's position: the design one until Load
};

inline constexpr int kSpeedBarMin = 1;
inline constexpr int kSpeedBarMax = 25;

// A track bar holds its position inside its range: a stored speed below 1
// shows as 1, one above 25 as 25.
int ClampSpeedPosition(int position);

// The characters that end a folder in a music file's path. Windows paths
// end their folders with a backslash or a drive colon; on POSIX systems a
// colon or backslash is an ordinary character of a file name.
#if defined(_WIN32)
inline constexpr std::string_view kFolderSeparators = "\\:/";
#else
inline constexpr std::string_view kFolderSeparators = "/";
#endif

// Everything up to and including the last separator; empty when the path
// holds none.
std::string FolderPart(std::string_view path, std::string_view separators = kFolderSeparators);

// Whether a folder exists; tests put a fake in its place.
using FolderExists = std::function<bool(const std::string& folder)>;
bool FolderExistsOnDisk(const std::string& folder);

// Shows the music file picker, opening it in `initialFolder` when that is
// not empty (else where the picker last was, or where the system puts it).
// Gives the chosen file's full path, or nothing when the user cancels.
using MusicPicker = std::function<std::optional<std::string>(const std::string& initialFolder)>;

// What the set-up dialog reads, writes, ticks and enables, handler by
// handler. A refused write throws SettingsWriteError out of the handler, so
// the steps after it do not run; the window reports it and carries on.
class SetupLogic {
public:
    SetupLogic(std::filesystem::path settingsPath, std::function<void()> closeWindow,
               FolderExists folderExists = FolderExistsOnDisk);

    // Opens the settings file and fills the values from it. Runs once,
    // before the window is first shown.
    void Load(SetupValues& values);

    // Chooses the picker's start folder, runs the picker and takes the
    // chosen file; its folder goes to MUSIC/PATH at once.
    void ChooseMusicFile(SetupValues& values, const MusicPicker& pick);

    // Empties the file text and unticks and disables the play check box.
    // Nothing is written.
    void Clear(SetupValues& values);

    // Writes FILE, PLAY and SPEED, in that order, then closes the window.
    void Accept(const SetupValues& values);

    // Closes the window; nothing is written.
    void Cancel();

    // The window is going: the settings file is released. Handlers that
    // still arrive afterwards find nothing to write to and do nothing.
    void Close();

    // The folder the picker was last told to start in; empty until a click
    // found an existing start folder. It lives as long as the window.
    const std::string& InitialFolder() const { return initialFolder_; }

    bool SettingsOpen() const { return settings_ != nullptr; }

private:
    std::filesystem::path settingsPath_;
    std::function<void()> closeWindow_;
    FolderExists folderExists_;
    std::unique_ptr<SettingsFile> settings_;
    std::string initialFolder_;
};

}  // namespace ravelmoor
