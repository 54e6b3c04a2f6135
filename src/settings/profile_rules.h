#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ravelmoor {

// Longest text a settings read hands back; a longer value is cut after it.
constexpr std::size_t kMaxProfileText = 2047;

// The integer rule of a settings value: leading blanks, then either
// an optional sign and decimal digits within the signed 32-bit range, or an
// unsigned hexadecimal number after "$", "x", "X", "0x" or "0X" with at most
// eight significant digits (the top bit of 32 gives a negative value).
// Anything else gives the default.
std::int32_t ParseProfileInt(std::string_view text, std::int32_t fallback);

// The integer rule with 1 or 0 as default; anything but 0 is true.
bool ParseProfileBool(std::string_view text, bool fallback);

// Removes the blanks (spaces, tabs and stray carriage returns) around a
// name, a value or a whole line of the file.
std::string_view TrimProfileBlanks(std::string_view text);

// Removes blanks around a value and one pair of matching double or single
// quotes, which hand-edited files often put around a value.
std::string_view UnquoteProfileValue(std::string_view raw);

}  // namespace ravelmoor
