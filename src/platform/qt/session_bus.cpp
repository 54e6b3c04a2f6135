#include "platform/qt/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ravelmoor::qt {

std::optional<std::string> AddressAgainstLaunching(const char* named, const char* runtimeFolder,
                                                   uid_t uid) {
    if (named && *named) return std::nullopt;
    // The same test libdbus makes before it falls back to launching a bus:
    // a socket named "bus" of this user's in the runtime folder.
    if (runtimeFolder && *runtimeFolder) {
        const std::string socket = std::string(runtimeFolder) + "/bus";
        struct stat info {};
        if (::lstat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == uid) {
            return std::nullopt;
        }
    }
    return "disabled:";
}

void KeepBusFromBeingLaunched() {
    if (const auto address = AddressAgainstLaunching(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                                     std::getenv("XDG_RUNTIME_DIR"), ::getuid())) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    }
}

}  // namespace ravelmoor::qt
