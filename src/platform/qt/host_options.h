#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ravelmoor::qt {

// The command line of a run inside another program's window, the way
// XScreenSaver and the screen savers built on its protocol start a saver:
//   -root, --root                the window named by XSCREENSAVER_WINDOW,
//                                or the root window when it is unset
//   -window-id ID, --window-id ID   that window (hex 0x... or decimal); it
//                                wins over -root, which XScreenSaver's
//                                settings preview passes as well
//   -speed N, --speed N          SPEED for this run, the settings file untouched
//   -music, --music              play the settings file's FILE in this run
//   -no-music, --no-music        stay silent in this run
// Without -music or -no-music the run follows the settings file's PLAY, as
// the set-up dialog left it; the last of the two given counts.
struct HostOptions {
    bool root = false;  // else windowId holds the id's text
    std::string windowId;
    std::optional<std::int32_t> speed;
    std::optional<bool> music;
};

// What the arguments ask for: nullopt when they name no host window (no
// -root nor -window-id), which leaves them to the switches /s and /c.
// With a host window every argument must be one of the options above. An
// argument that is one of them misspelt (--root=1, ---root, -windowid,
// --Speed) is refused with or without a window: left to the switches it
// would end the program at once without a word. `error` says what is
// wrong, in one line.
struct HostArguments {
    std::optional<HostOptions> options;
    std::string error;
};
HostArguments ParseHostArguments(std::span<const std::string_view> arguments);

// A window id as XScreenSaver writes it (0x1200007) or in decimal; nullopt
// for anything else, for 0 and for values beyond 32 bits.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

}  // namespace ravelmoor::qt
