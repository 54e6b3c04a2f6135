#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ravelmoor::qt {

// Qt answers a platform it cannot start (no such plugin, a display that
// refuses its connection after the entry found it answering) with a fatal
// message and abort(): exit code 134, a core, and none of the program's
// ways out, the running flag's last write among them. From
// EndQtFatalsCleanly() on, a fatal message of Qt's ends the program with
// one line on stderr and code 1 instead, the running flag cleared first
// (running_flag_at_exit.h). Call it first thing in main, before Qt starts.
void EndQtFatalsCleanly();

// A platform that cannot start says so in several messages before the
// fatal one. While an object of this class lives (around the creation of
// Qt's application object), Qt's messages are held back: a fatal one then
// ends the program with one line that names `platform` and the first of
// them, and when the object goes (the platform started) they are shown as
// they came.
class QtStartMessages {
public:
    explicit QtStartMessages(std::string platform);
    ~QtStartMessages();
    QtStartMessages(const QtStartMessages&) = delete;
    QtStartMessages& operator=(const QtStartMessages&) = delete;
};

// The one line that ends a run on a fatal message: its first line, and
// no more than `most` bytes of it (cut where no UTF-8 character is split),
// since Qt's messages quote what they were given (a display's name) whole.
std::string FatalLine(std::string_view message, std::size_t most = 200);

}  // namespace ravelmoor::qt
