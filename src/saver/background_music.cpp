#include "saver/background_music.h"

#include "app/settings_names.h"
#include "settings/settings_file.h"

namespace ravelmoor {

void StartMusic(const SettingsFile& settings, MusicPlayer& player) {
    using namespace settings_names;
    if (!settings.ReadBool(kMusic, kPlay, false)) return;
    player.SetFileName(settings.ReadString(kMusic, kFile, ""));
    if (player.FileName().empty()) return;
    try {
        player.Open();
        player.Play();
    } catch (...) {
        // Music is optional: a file that will not open or play is ignored.
    }
}

void CheckMusic(MusicPlayer& player) {
    if (player.Mode() != MusicMode::Stopped || player.FileName().empty()) return;
    try {
        player.Play();
    } catch (...) {
    }
}

}  // namespace ravelmoor
