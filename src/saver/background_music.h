#pragma once

#include "saver/music_player.h"

namespace ravelmoor {

class SettingsFile;

// The music start: with MUSIC/PLAY true and MUSIC/FILE not empty, open the
// file and play it. Every error is discarded: the show runs on silently.
void StartMusic(const SettingsFile& settings, MusicPlayer& player);

// The check of every drawn frame: music that has stopped (at its end) is
// played again, which rewinds it first. Errors are discarded.
void CheckMusic(MusicPlayer& player);

}  // namespace ravelmoor
