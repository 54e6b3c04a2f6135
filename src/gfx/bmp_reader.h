#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

#include "gfx/picture.h"

namespace ravelmoor {

class BmpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes a Windows bitmap file (uncompressed, 8, 24 or 32 bits per pixel,
// bottom-up or top-down) into a picture. Malformed input throws BmpError
// with the reason; nothing is ever read outside the buffer.
Picture ReadBmp(std::span<const std::uint8_t> file);

}  // namespace ravelmoor
