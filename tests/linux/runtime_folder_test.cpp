// The user's runtime folder, looked for before Qt starts.
#include "platform/qt/runtime_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "../unit/temp_folder.h"

namespace ravelmoor::qt {
namespace {

TEST(RuntimeFolder, OnlyAFolderOfThisUsersAloneIsTaken) {
    testing::TempFolder dir;
    const uid_t me = ::getuid();
    const auto folder = [&](const char* name, mode_t mode) {
        const auto path = dir.path() / name;
        std::filesystem::create_directory(path);
        ::chmod(path.c_str(), mode);
        return path;
    };
    const auto own = folder("own", 0700);
    const auto open = folder("open", 0755);
    const auto sticky = folder("sticky", 01700);
    std::filesystem::create_directory_symlink(own, dir.path() / "link");
    std::ofstream(dir.path() / "file") << "";
    ::chmod((dir.path() / "file").c_str(), 0700);
    struct Case {
        std::filesystem::path candidate;
        uid_t uid;
        bool taken;
    };
    const Case cases[] = {
        {own, me, true},
        {own, me + 1, false},  // someone else's
        {open, me, false},
        {sticky, me, false},
        {dir.path() / "link", me, false},
        {dir.path() / "file", me, false},
        {dir.path() / "missing", me, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SessionRuntimeFolder(c.candidate, c.uid).has_value(), c.taken) << c.candidate;
    }
}

// What Qt's warnings write to stderr while `body` runs.
template <typename Body>
std::string StderrOf(Body body) {
    std::fflush(stderr);
    const auto path =
        std::filesystem::temp_directory_path() / ("ravelmoor-stderr-" + std::to_string(::getpid()));
    const int saved = ::dup(2);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    ::close(file);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

// Unset, the variable becomes the session's folder where the login manager
// made one; elsewhere Qt's warning about it, and nothing else, is left out.
TEST(RuntimeFolder, UnsetItBecomesTheSessionsFolderOrGoesUnmentioned) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> saved =
        before ? std::optional<std::string>(before) : std::nullopt;
    ::unsetenv("XDG_RUNTIME_DIR");
    PrepareRuntimeFolder();
    const auto session = SessionRuntimeFolder(
        std::filesystem::path("/run/user") / std::to_string(::getuid()), ::getuid());
    if (session) {
        ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
        EXPECT_EQ(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")), *session);
    } else {
        EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), nullptr);
        const std::string said = StderrOf([] {
            qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-me'");
            qWarning("a warning of another kind");
        });
        EXPECT_EQ(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
        EXPECT_NE(said.find("a warning of another kind"), std::string::npos) << said;
    }
    if (saved) ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
}

}  // namespace
}  // namespace ravelmoor::qt
