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
        : std::runtime_error("Unable to use " + fileName +
                             " as the settings file: " + std::string(reason)) {}

    // The file is a settings file, but the write was refused; `why` says
    // what refused it, in the same words on every platform.
    static SettingsWriteError Because(const std::string& fileName, std::string_view why) {
        return SettingsWriteError(
            Message{"Unable to write to " + fileName + ": " + std::string(why)});
    }

protected:
    struct Message {
        std::string text;
    };
    explicit SettingsWriteError(Message message) : std::runtime_error(message.text) {}
};

// The program was told to quit (a signal) while a write waited for another
// writer. The write was not made; the run ends as that signal ends it, with
// no error shown.
class SettingsWriteInterrupted : public SettingsWriteError {
public:
    explicit SettingsWriteInterrupted(const std::string& fileName)
        : SettingsWriteError(Message{"Unable to write to " + fileName +
                                     ": the program was told to quit while it waited for "
                                     "another program to finish writing"}) {}
};

}  // namespace ravelmoor
