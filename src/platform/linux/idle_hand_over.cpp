/*
 * Replaces this process with the idle copy when the arguments ask for it. The request is checked
 * first, then the copy is located from this program's own path, and execv comes last. Nothing
 * after a successful execv runs, so each number returned stands for a failure already reported on
 * stderr.
 */
#include "platform/linux/idle_hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/idle/idle_arguments.h"

#ifndef RAVELMOOR_IDLE_COPY_FROM_BINDIR
#define RAVELMOOR_IDLE_COPY_FROM_BINDIR "../libexec/ravelmoor/ravelmoor-idle"
#endif

namespace ravelmoor::linux_entry {

std::optional<int> HandOverToIdleCopy(std::span<const std::string_view> arguments) {
    const idle::IdleRequest request = idle::ParseIdleRequest(arguments);
    if (!request.asked) return std::nullopt;
    if (!request.error.empty()) {
        std::fprintf(stderr, "ravelmoor: %s (see --help)\n", request.error.c_str());
        return 2;
    }
    // Found from this very program, so a build tree runs its own copy and
    // an installed program the package's.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "ravelmoor: cannot tell where this program lies: %s\n",
                     error.message().c_str());
        return 1;
    }
    // With the default path, /usr/bin/ravelmoor leads to /usr/libexec/ravelmoor/ravelmoor-idle.
    // The ".." is resolved on the text alone.
    const std::filesystem::path installed =
        (self.parent_path() / RAVELMOOR_IDLE_COPY_FROM_BINDIR).lexically_normal();
    const std::filesystem::path beside = self.parent_path() / "ravelmoor-idle";
    // The second place is not tested: if the copy is missing there too, execv fails and the
    // message names that path.
    const std::filesystem::path copy = access(installed.c_str(), X_OK) == 0 ? installed : beside;
    // execv takes writable char pointers, so these strings must stay alive and unchanged until the
    // call.
    std::string program = copy.string();
    std::string show = self.string();
    std::string seconds = std::to_string(request.seconds);
    std::vector<char*> argv = {program.data(), show.data(), seconds.data(), nullptr};
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "ravelmoor: cannot start the idle copy %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return 1;
}

}  // namespace ravelmoor::linux_entry
