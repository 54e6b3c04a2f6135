#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace ravelmoor::qt {

// SDL connects to the session bus whenever a subsystem starts, the audio
// one too, and libdbus, finding no bus named, starts one of its own on X11
// (dbus-launch --autolaunch): a bus daemon that outlives the show until the
// X server ends. A screen saver must leave nothing running behind it, and
// neither music nor the show needs a bus.
//
// Call before the first thread starts (the environment is then safe to
// change), after XDG_RUNTIME_DIR is settled. When no bus is named, the
// user's own bus in the runtime folder, which libdbus would find by
// itself, is still found; only the start of a new bus is ruled out.
void KeepBusFromBeingLaunched();

// The session bus address KeepBusFromBeingLaunched sets, given the
// variables as they are and the user: nullopt where a bus is named or the
// user's own bus socket lies in `runtimeFolder`, else "disabled:", which
// libdbus never connects to and never launches anything for.
std::optional<std::string> AddressAgainstLaunching(const char* named, const char* runtimeFolder,
                                                   uid_t uid);

}  // namespace ravelmoor::qt
