#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ravelmoor::linux_entry {

// `ravelmoor --idle [SECONDS]`: the run is handed to the idle copy, a small
// program of its own installed beside this one (libexec/ravelmoor/, or the
// same folder in a build tree), which waits with no toolkit loaded and
// starts this program with /s each time the session goes idle. nullopt
// when the arguments do not ask for it; otherwise the exit code of a
// hand-over that failed (2 for a wrong time, 1 for a missing copy), since
// one that works never returns.
std::optional<int> HandOverToIdleCopy(std::span<const std::string_view> arguments);

}  // namespace ravelmoor::linux_entry
