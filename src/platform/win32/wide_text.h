#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ravelmoor::win32 {

// The one crossing between the core's text and the system's. The core keeps
// every string in UTF-8; Windows takes and gives names in UTF-16 through its
// wide (W) calls, which every call of this platform uses, so a name outside
// the system's ANSI code page (C:\Users\Иван, Ночь.wav) survives the trip.

// UTF-8 as UTF-16. Bytes that are not UTF-8 are text from before the
// settings file was UTF-8, written in the system's ANSI code page: the
// whole string is then read in that code page, as it was written.
std::wstring WideFromUtf8(std::string_view text);

// UTF-16 as UTF-8. A lone surrogate, which no UTF-8 can carry, becomes
// U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// A path made from the core's UTF-8 text. std::filesystem::path would take
// a narrow string in the C runtime's code page, which is not UTF-8.
std::filesystem::path PathFromUtf8(std::string_view text);

}  // namespace ravelmoor::win32
