#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ravelmoor::qt {

// An argument or environment value as an error message shows it: in single
// quotes, on one line whatever it holds, and short whatever its length.
// Control characters, a quote, a backslash and bytes that are no UTF-8 are
// written as escapes (\n, \t, \', \\, \x1b); what lies beyond the first
// `most` characters is left out and said so ('...'... 100000 bytes).
std::string QuoteArgument(std::string_view text, std::size_t most = 64);

}  // namespace ravelmoor::qt
