#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace ravelmoor::qt {

// The user's runtime folder (XDG_RUNTIME_DIR), which Qt looks up while it
// starts and warns about on stderr when it is unset. Some hosts start their
// savers without it (MATE's screensaver passes a filtered environment), and
// a host logs every line its saver writes.
//
// Call before the application object is made. When the variable is unset
// and the session's own folder, /run/user/UID, is there as the login
// manager makes it (a real folder of this user's, for this user alone), the
// variable is set to it, which also lets the sound server's socket be found.
// Otherwise Qt goes on to make a private folder of its own, as it would,
// and only its warning that the variable is unset is left out.
void PrepareRuntimeFolder();

// The folder PrepareRuntimeFolder would set: `candidate` when it is a
// folder (not a link) owned by `uid` with mode 0700, else nullopt.
std::optional<std::filesystem::path> SessionRuntimeFolder(const std::filesystem::path& candidate,
                                                          uid_t uid);

// This user's session folder, /run/user/UID, when it is as the login
// manager makes it; nullopt otherwise.
std::optional<std::filesystem::path> UsersSessionRuntimeFolder();

}  // namespace ravelmoor::qt
