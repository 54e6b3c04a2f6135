#pragma once

#include <stdexcept>
#include <string>

namespace ravelmoor {

// A settings write that could not be made. Nothing inside the program
// catches it: the entry's last-resort handler or a dialog shows the message.
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const std::string& fileName)
        : std::runtime_error("Unable to write to " + fileName) {}
};

}  // namespace ravelmoor
