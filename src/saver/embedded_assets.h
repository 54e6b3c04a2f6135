#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ravelmoor {

// The bytes of a file of assets/ built into the program, by its file name;
// empty when there is no such asset.
std::span<const std::uint8_t> EmbeddedAsset(std::string_view name);

}  // namespace ravelmoor
