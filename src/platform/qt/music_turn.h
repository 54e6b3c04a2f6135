#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ravelmoor::qt {

// The one turn at the music that the copies of the show on one display
// share: a host starts a copy per monitor, and a settings preview may run
// beside them, but one music is heard. The turn is an advisory lock
// (flock) on a file in a folder of this user's alone; the kernel releases
// it with the copy that holds it, however that copy ends.
class MusicTurn {
public:
    explicit MusicTurn(std::filesystem::path lockFile);
    ~MusicTurn();
    MusicTurn(const MusicTurn&) = delete;
    MusicTurn& operator=(const MusicTurn&) = delete;

    // Takes the turn unless another holder has it. True while this one holds
    // it, also when it held it already. False as well when the lock file
    // cannot be made or is not a plain file of this user's.
    bool TryTake();
    void Release();
    bool Held() const { return held_; }

    // The lock file of the display `display` (as DISPLAY names it) in
    // `folder`. Screens of one display share it (:0.0 and :0.1 are one
    // display, with one sound card), and unix:0 is :0. Its name holds this
    // machine's too: music plays where the program runs, and a settings
    // folder may be one home shared by many machines, each with its :0.
    static std::filesystem::path LockFileFor(const std::filesystem::path& folder,
                                             std::string_view display);

    // The folder all copies of this user's on this machine meet in,
    // whatever their environment says: the session's runtime folder
    // (/run/user/UID, `sessionFolder`) when the login manager made it the
    // user's alone, else the folder of the settings file, which copies that
    // share their music share too. XDG_RUNTIME_DIR has no say: copies
    // started with it and without it must meet, and a folder it names may
    // be one that other users can write in.
    static std::filesystem::path FolderFor(
        const std::filesystem::path& settingsFile,
        const std::optional<std::filesystem::path>& sessionFolder);

private:
    std::filesystem::path lockFile_;
    int fd_ = -1;
    bool held_ = false;
};

// The part of a lock file's name that tells displays apart: "display-0" for
// :0, "example.org-display-10" for example.org:10.5; "display-unknown" when
// `display` names none.
std::string DisplayKey(std::string_view display);

// This machine's name as a part of a file name ("machine-unknown" when it
// has none).
std::string MachineKey();

}  // namespace ravelmoor::qt
