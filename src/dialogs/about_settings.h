#pragma once

#include <string_view>

namespace ravelmoor::about_settings {

// The About dialog's credit line and the addresses behind its two links.
// The project has no web site of its own yet; change these when it does.
inline constexpr std::string_view kAuthorName = "Ravelmoor team";
inline constexpr std::string_view kWebsiteUrl = "https://ravelmoor.example.org/";
inline constexpr std::string_view kEmailUrl = "mailto:ravelmoor@example.org";

}  // namespace ravelmoor::about_settings
