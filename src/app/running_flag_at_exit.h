#pragma once

#include <filesystem>

namespace ravelmoor {

// The running flag's last write on the ways out that skip the entry's own
// (RunProgram): a toolkit that ends the program with exit() from inside its
// event loop, as Qt does when the X server goes away, and a fatal toolkit
// message whose handler ends the program at once.
//
// Armed from the entry's write of true until just before its own last
// write; while armed, exit() writes the flag false first. Only the entry
// arms it: a copy that found the flag set leaves the other copy's flag to
// that copy.
void ArmRunningFlagAtExit(const std::filesystem::path& settingsFile);
void DisarmRunningFlagAtExit();

// Writes the flag false when armed, and disarms it: for a way out that
// does not go through exit(). Never throws; a write that fails is said on
// stderr. Returns whether the flag was written.
bool ClearArmedRunningFlag() noexcept;

}  // namespace ravelmoor
