#pragma once

#include <string_view>

namespace ravelmoor::settings_names {

inline constexpr std::string_view kFileName = "RAVELMOOR.INI";

inline constexpr std::string_view kCommon = "COMMON";
inline constexpr std::string_view kIsRunning = "IS_RUNNING";

inline constexpr std::string_view kGraphics = "GRAPHICS";
inline constexpr std::string_view kSpeed = "SPEED";

inline constexpr std::string_view kMusic = "MUSIC";
inline constexpr std::string_view kPlay = "PLAY";
inline constexpr std::string_view kFile = "FILE";
inline constexpr std::string_view kPath = "PATH";

inline constexpr int kDefaultSpeed = 10;

}  // namespace ravelmoor::settings_names
