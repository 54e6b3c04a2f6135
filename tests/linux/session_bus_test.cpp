// No bus is started for the show: the address set before Qt and SDL start.
#include "platform/qt/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "../unit/temp_folder.h"

namespace ravelmoor::qt {
namespace {

// A listening socket at `path`, as a bus daemon leaves one; -1 on failure.
int ListenAt(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(SessionBus, OnlyABusNamedOrTheUsersOwnIsLeftToBeFound) {
    testing::TempFolder dir;
    const uid_t me = ::getuid();
    const auto folder = [&](const char* name) {
        std::filesystem::create_directory(dir.path() / name);
        return (dir.path() / name).string();
    };
    const std::string withBus = folder("with-bus");
    const int bus = ListenAt(withBus + "/bus");
    ASSERT_GE(bus, 0);
    const std::string withFile = folder("with-file");
    std::ofstream(withFile + "/bus") << "";
    const std::string withLink = folder("with-link");
    std::filesystem::create_symlink(withBus + "/bus", withLink + "/bus");
    const std::string empty = folder("empty");
    struct Case {
        const char* what;
        const char* named;
        std::string runtime;
        uid_t uid;
        bool disabled;
    };
    const Case cases[] = {
        {"a bus named", "unix:path=/run/user/1000/bus", "", me, false},
        {"a bus named, none in the folder", "unix:abstract=/tmp/dbus-x", empty, me, false},
        {"none named, the user's own socket", nullptr, withBus, me, false},
        {"named empty, the user's own socket", "", withBus, me, false},
        {"none named, no runtime folder", nullptr, "", me, true},
        {"named empty, no runtime folder", "", "", me, true},
        {"none named, nothing in the folder", nullptr, empty, me, true},
        {"none named, another user's socket", nullptr, withBus, me + 1, true},
        {"none named, a plain file", nullptr, withFile, me, true},
        {"none named, a link to a socket", nullptr, withLink, me, true},
        {"none named, a folder that is not there", nullptr, empty + "/gone", me, true},
    };
    for (const Case& c : cases) {
        const auto address = AddressAgainstLaunching(
            c.named, c.runtime.empty() ? nullptr : c.runtime.c_str(), c.uid);
        if (c.disabled) {
            EXPECT_EQ(address, std::optional<std::string>("disabled:")) << c.what;
        } else {
            EXPECT_EQ(address, std::nullopt) << c.what;
        }
    }
    ::close(bus);
}

// The process's own environment, as SDL and Qt will read it.
TEST(SessionBus, TheEnvironmentNamesNoBusToLaunch) {
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    const auto address = saved("DBUS_SESSION_BUS_ADDRESS");
    const auto runtime = saved("XDG_RUNTIME_DIR");
    testing::TempFolder dir;
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    KeepBusFromBeingLaunched();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/somewhere/bus", 1);
    KeepBusFromBeingLaunched();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/somewhere/bus");
    restore("DBUS_SESSION_BUS_ADDRESS", address);
    restore("XDG_RUNTIME_DIR", runtime);
}

}  // namespace
}  // namespace ravelmoor::qt
