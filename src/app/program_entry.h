#pragma once

#include <functional>

#include "app/run_modes.h"

namespace ravelmoor {

class SettingsFile;

// What the entry asks of a platform. Creating a window runs its creation
// handler at once; the first window created is the main window, and the
// message loop runs until it closes.
struct EntryPlatform {
    std::function<void()> initialiseFramework;
    std::function<RunModes()> examineArguments;
    std::function<void()> createSaverWindow;
    std::function<void()> createSetupDialog;
    std::function<void()> runMessageLoop;
};

// The start sequence around the running flag COMMON/IS_RUNNING: read it,
// write it true whatever it was, stop early when it was already true
// (another copy runs), and write it false on every way out, errors
// included. An error keeps travelling after that last write, to the
// platform's last-resort handler.
//
// A toolkit that ends the program from inside the message loop, with
// exit() or a fatal message, skips that last write; running_flag_at_exit.h
// makes it there instead, from the entry's write of true until its own
// last write.
//
// The flag is written in these places only, each for its own reason:
//  - here, true at once after the read: a copy started while this one runs
//    finds it set and opens nothing;
//  - here, false on every way out: the next start finds it clear, also
//    after an error;
//  - SaverSession::Finish, false when the show's window goes: the program's
//    windows go after this function's last write, and a show is a run of
//    its own that must not end with the flag set, whichever way its window
//    is closed (a key, the system, a failed write here);
//  - WriteNotRunning, false when the system ends the session while a window
//    without a show is open: the process may be ended then before this
//    function's last write;
//  - ClearArmedRunningFlag, false when the toolkit ends the program before
//    this function's last write.
void RunProgram(SettingsFile& settings, const EntryPlatform& platform);

// The running flag written false. Throws SettingsWriteError.
void WriteNotRunning(SettingsFile& settings);

}  // namespace ravelmoor
