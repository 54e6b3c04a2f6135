#pragma once

namespace ravelmoor::posix {

// SIGTERM, SIGINT, SIGHUP and SIGQUIT end a run as closing its window does:
// a host stops its saver with SIGTERM, log-out hangs up, a terminal
// interrupts (Ctrl+C) or quits (Ctrl+\).
// The handler only writes a byte into a pipe (nothing else is safe in a
// signal handler); whatever waits (an event loop, a poll) watches the
// pipe's read end and takes the run's own way out, so the running flag is
// cleared and the pointer comes back.
//
// Catches the signals from now on. Call it first thing in main: a signal
// caught before anything watches the pipe waits in it, where an uncaught
// one would end the program with the flag still set. Calling it again does
// nothing.
void CatchQuitSignals();

// The pipe's read end, readable once a signal has been caught; -1 when the
// pipe could not be made (the signals then keep their default action, which
// still ends the program).
int QuitSignalFd();

// Empties the pipe; true when a signal had been caught since the last call.
bool TakeQuitSignals();

// True once a quit signal has been caught, whether or not it has been
// taken from the pipe since: the run is on its way out, and nothing on that
// way should wait for anything.
bool QuitSignalCaught();

}  // namespace ravelmoor::posix
