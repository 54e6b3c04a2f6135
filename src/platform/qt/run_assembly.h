#pragma once

#include <memory>

#include "platform/qt/host_options.h"
#include "saver/show_run.h"

namespace ravelmoor {
class SettingsFile;
}

namespace ravelmoor::qt {

// A run of the show on Linux, wherever it draws: full screen on X11 or
// Wayland (`host` null), or inside a host's window (`host` its options).
// Both play their music through SDL2_mixer. In a host's window several
// copies run at once, one per monitor and in previews: only the copy that
// holds the display's music turn plays, the command line may choose speed
// and music in place of the settings file's, and the running flag is left
// to the full-screen show.
std::unique_ptr<ShowRun> AssembleRun(SettingsFile& settings, const HostOptions* host);

}  // namespace ravelmoor::qt
