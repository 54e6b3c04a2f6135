#pragma once

#include <string>
#include <string_view>

namespace ravelmoor {

// The text of the error box that reports a failed handler: the error's
// message with a full stop added when its last character sorts after '.',
// so a message that already ends in '.', '!', ',' or a blank is left as it
// is.
std::string ErrorBoxText(std::string_view message);

}  // namespace ravelmoor
