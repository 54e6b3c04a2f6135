#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ravelmoor {

// A settings write that could not be made. Nothing inside the program
// catches it: the entry's last-resort handler or a dialog shows the message.
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const std::string& fileName)
        : std::runtime_error("Unable to write to " + fileName) {}

    // The path holds something that cannot be a settings file; `reason`
    // says what, in the user's words.
    SettingsWriteError(const std::string& fileName, std::string_view reason)
        : std::runtime_error("Unable to use " + fileName + " as the settings file: " +
                             std::string(reason)) {}
};

}  // namespace ravelmoor
