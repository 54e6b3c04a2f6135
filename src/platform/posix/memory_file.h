#pragma once

#include <cstddef>

namespace ravelmoor::posix {

// A file of `bytes` zeros that lives in memory only and goes with its last
// user, for frames a display server maps as well: no name in any folder,
// nothing left behind however the program ends. It can never shrink, so a
// server that has mapped it cannot be made to fault by the program cutting
// it short. Returns its descriptor (closed on exec), or -1.
int MakeMemoryFile(std::size_t bytes);

}  // namespace ravelmoor::posix
