#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ravelmoor::qt {

// One option of a run inside another program's window, the way
// XScreenSaver and the screen savers built on its protocol start a saver.
// "-name" and "--name" are the same option.
enum class HostOptionId { Root, WindowId, Speed, Music, NoMusic };
struct HostOption {
    HostOptionId id;
    std::string_view name;   // as written after the dashes
    std::string_view value;  // what follows it ("ID", "N"); empty for none
    std::string_view help;   // what --help says of it, one line per '\n'
};

// Every option, in the order --help lists them: the parser, its check for
// misspellings and --help all read this one table (host_options.cpp). The
// man page (packaging/linux/ravelmoor.1.in) is written by hand and names
// the same options.
std::span<const HostOption> HostOptionTable();

// The options part of --help, from the table: each option in both
// spellings with its value, and what it does.
std::string HostOptionsHelp();

// What the options ask for. Without --music or --no-music the run follows
// the settings file's PLAY, as the set-up dialog left it; the last of the
// two given counts.
struct HostOptions {
    bool root = false;  // else windowId holds the id's text
    std::string windowId;
    std::optional<std::int32_t> speed;
    std::optional<bool> music;
};

// What the arguments ask for: nullopt when they name no host window (no
// -root nor -window-id), which leaves them to the switches /s and /c.
// With a host window every argument must be one of the table's options. An
// argument that is one of them misspelt (--root=1, ---root, -windowid,
// --Speed) is refused with or without a window, and so are --speed,
// --music and --no-music without one: left to the switches they would end
// the program at once, or go unheeded, without a word. `error` says what
// is wrong, in one line.
struct HostArguments {
    std::optional<HostOptions> options;
    std::string error;
};
HostArguments ParseHostArguments(std::span<const std::string_view> arguments);

// A window id as XScreenSaver writes it (0x1200007) or in decimal; nullopt
// for anything else, for 0 and for values beyond 32 bits.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

}  // namespace ravelmoor::qt
