#include "dialogs/setup_logic.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/settings_names.h"

namespace ravelmoor {

namespace names = settings_names;

int ClampSpeedPosition(int position) { return std::clamp(position, kSpeedBarMin, kSpeedBarMax); }

std::string FolderPart(std::string_view path, std::string_view separators) {
    const std::size_t last = path.find_last_of(separators);
    if (last == std::string_view::npos) return {};
    return std::string(path.substr(0, last + 1));
}

bool FolderExistsOnDisk(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(folder), ec);
}

SetupLogic::SetupLogic(std::filesystem::path settingsPath, std::function<void()> closeWindow,
                       FolderExists folderExists)
    : settingsPath_(std::move(settingsPath)),
      closeWindow_(std::move(closeWindow)),
      folderExists_(std::move(folderExists)) {}

void SetupLogic::Load(SetupValues& values) {
    settings_ = std::make_unique<SettingsFile>(settingsPath_);
    values.musicFileText = settings_->ReadString(names::kMusic, names::kFile, "");
    // A named music file counts as wanted until PLAY says otherwise; the
    // show itself is stricter and plays only once PLAY reads true.
    values.playMusicTicked =
        settings_->ReadBool(names::kMusic, names::kPlay, !values.musicFileText.empty());
    values.speedPosition = ClampSpeedPosition(
        settings_->ReadInteger(names::kGraphics, names::kSpeed, names::kDefaultSpeed));
    values.playMusicEnabled = !values.musicFileText.empty();
}

void SetupLogic::ChooseMusicFile(SetupValues& values, const MusicPicker& pick) {
    if (!settings_) return;
    // The stored folder is only a fallback: a named file's own folder wins,
    // even when that folder has gone.
    const std::string startFolder = values.musicFileText.empty()
                                        ? settings_->ReadString(names::kMusic, names::kPath, "")
                                        : FolderPart(values.musicFileText);
    if (!startFolder.empty() && folderExists_(startFolder)) initialFolder_ = startFolder;

    const std::optional<std::string> chosen = pick(initialFolder_);
    // The window may have closed while the picker was open (a quit signal,
    // the session's end): it has let its settings file go, and the choice
    // goes with it.
    if (!chosen || !settings_) return;

    values.musicFileText = *chosen;
    if (values.musicFileText.empty()) return;
    values.playMusicEnabled = true;
    values.playMusicTicked = true;
    // Written at once, so the next visit starts here even if this one ends
    // with Cancel.
    settings_->WriteString(names::kMusic, names::kPath, FolderPart(values.musicFileText));
}

void SetupLogic::Clear(SetupValues& values) {
    values.musicFileText.clear();
    values.playMusicTicked = false;
    values.playMusicEnabled = false;
}

void SetupLogic::Accept(const SetupValues& values) {
    if (!settings_) return;
    settings_->WriteString(names::kMusic, names::kFile, values.musicFileText);
    // Stored even while the box is disabled, so a tick without a file stays.
    settings_->WriteBool(names::kMusic, names::kPlay, values.playMusicTicked);
    settings_->WriteInteger(names::kGraphics, names::kSpeed,
                            ClampSpeedPosition(values.speedPosition));
    if (closeWindow_) closeWindow_();
}

void SetupLogic::Cancel() {
    if (closeWindow_) closeWindow_();
}

void SetupLogic::Close() { settings_.reset(); }

}  // namespace ravelmoor
