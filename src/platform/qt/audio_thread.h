#pragma once

#include <functional>

namespace ravelmoor::qt {

// The one thread that does the slow part of starting music: loading the
// audio libraries, opening the sound device (a sound server that answers
// late, or never), reading a file into the synthesizer. What it is given
// runs there in order, one after another, so the libraries are never set
// up from two threads at once, and the show's thread never waits for any
// of it. The thread lives as long as the program and is never waited for:
// a program on its way out leaves it wherever it is.
namespace audio_thread {

void Post(std::function<void()> work);

// Nothing given to the thread is left to do, or under way. It stays so
// until the caller gives it more, as long as no other thread does.
bool Idle();

}  // namespace audio_thread
}  // namespace ravelmoor::qt
