#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "settings/settings_error.h"
#include "temp_folder.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ravelmoor {
namespace {

using testing::TempFolder;

using testing::ReadWholeFile;
using testing::WriteWholeFile;

TEST(SettingsFile, MissingFileGivesEveryDefault) {
    TempFolder dir;
    const SettingsFile s(dir.path() / "RAVELMOOR.INI");
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 10);
    EXPECT_FALSE(s.ReadBool("MUSIC", "PLAY", false));
    EXPECT_EQ(s.ReadString("MUSIC", "FILE", ""), "");
    EXPECT_FALSE(s.ReadBool("COMMON", "IS_RUNNING", false));
    EXPECT_FALSE(std::filesystem::exists(s.Path()));
}

TEST(SettingsFile, FirstWriteCreatesFolderAndFileAndOthersSeeItAtOnce) {
    TempFolder dir;
    const auto path = dir.path() / "deep" / "er" / "RAVELMOOR.INI";
    SettingsFile writer(path);
    const SettingsFile reader(path);
    writer.WriteBool("COMMON", "IS_RUNNING", true);
#if defined(_WIN32)
    EXPECT_EQ(ReadWholeFile(path), "[COMMON]\r\nIS_RUNNING=1\r\n");  // as Windows' own INI files
#else
    EXPECT_EQ(ReadWholeFile(path), "[COMMON]\nIS_RUNNING=1\n");
#endif
    EXPECT_TRUE(reader.ReadBool("COMMON", "IS_RUNNING", false));
    writer.WriteInteger("GRAPHICS", "SPEED", -7);
    writer.WriteString("MUSIC", "FILE", "/music/a b.mid");
    EXPECT_EQ(reader.ReadInteger("GRAPHICS", "SPEED", 10), -7);
    EXPECT_EQ(reader.ReadString("MUSIC", "FILE", ""), "/music/a b.mid");
}

TEST(SettingsFile, HandEditedFileReadsAndKeepsItsLinesOnRewrite) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    WriteWholeFile(path,
         "# my settings\n[graphics]\n speed = $0C \n[Music]\nPlay = yes\nfile = 'x.mid'\n"
         "garbage line\n");
    SettingsFile s(path);
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 12);
    EXPECT_FALSE(s.ReadBool("MUSIC", "PLAY", false));
    EXPECT_EQ(s.ReadString("MUSIC", "FILE", ""), "x.mid");
    s.WriteBool("MUSIC", "PLAY", true);
    EXPECT_EQ(ReadWholeFile(path),
              "# my settings\n[graphics]\n speed = $0C \n[Music]\nPLAY=1\nfile = 'x.mid'\n"
              "garbage line\n");
}

TEST(SettingsFile, LongTextIsCutAfter2047Characters) {
    TempFolder dir;
    SettingsFile s(dir.path() / "RAVELMOOR.INI");
    const std::string long3000(3000, 'f');
    s.WriteString("MUSIC", "FILE", long3000);
    EXPECT_EQ(s.ReadString("MUSIC", "FILE", ""), long3000.substr(0, 2047));
}

TEST(SettingsFile, RefusedWriteThrowsWithTheFileName) {
    TempFolder dir;
    // A plain file where the folder should be refuses the write even to root.
    WriteWholeFile(dir.path() / "blocker", "");
    const auto path = dir.path() / "blocker" / "RAVELMOOR.INI";
    SettingsFile s(path);
    try {
        s.WriteBool("COMMON", "IS_RUNNING", true);
        FAIL() << "write did not throw";
    } catch (const SettingsWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string());
    }
}

TEST(SettingsFile, ValueWithALineBreakIsRefusedAndTheFileUntouched) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    SettingsFile s(path);
    s.WriteInteger("GRAPHICS", "SPEED", 5);
    const std::string before = ReadWholeFile(path);
    EXPECT_THROW(s.WriteString("MUSIC", "FILE", "a.mid\n[COMMON]\nIS_RUNNING=1"),
                 SettingsWriteError);
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_FALSE(s.ReadBool("COMMON", "IS_RUNNING", false));
}

// A file the user made read-only (the attribute on Windows, no write bit
// for anyone on POSIX, which root obeys here too) is never rewritten, and
// the refusal says why in the same words on every platform.
TEST(SettingsFile, ReadOnlyFileIsRefusedWithTheReasonAndLeftAsItWas) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    WriteWholeFile(path, "[GRAPHICS]\nSPEED=3\n");
    using std::filesystem::perms;
    constexpr perms kAnyWrite = perms::owner_write | perms::group_write | perms::others_write;
    std::filesystem::permissions(path, kAnyWrite, std::filesystem::perm_options::remove);
    const perms before = std::filesystem::status(path).permissions();
    SettingsFile s(path);
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 3);
    try {
        s.WriteInteger("GRAPHICS", "SPEED", 4);
        ADD_FAILURE() << "write did not throw";
    } catch (const SettingsWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string() + ": it is read-only");
    }
    EXPECT_EQ(ReadWholeFile(path), "[GRAPHICS]\nSPEED=3\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), before);
    // No new file was begun beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("RAVELMOOR.INI.tmp"))
            << entry.path();
    }
    std::filesystem::permissions(path, perms::owner_write, std::filesystem::perm_options::add);
}

#if !defined(_WIN32)

// A path that holds something other than a settings file: every read gives
// the default at once, every write is refused with the reason, and nothing
// there changes.
TEST(SettingsFile, PathHoldingNoSettingsFileIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); },
         "it is a folder, not a file"},
        {"pipe", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "it is a device, pipe or socket, not a file"},
        {"link to an endless device",
         [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "it is a device, pipe or socket, not a file"},
        {"file over 1 MB",
         [](const auto& p) { WriteWholeFile(p, "[GRAPHICS]\nSPEED=3\n" + std::string(1 << 20, ';')); },
         "it is larger than 1 MB"},
        {"unreadable file",
         [](const auto& p) {
             WriteWholeFile(p, "[GRAPHICS]\nSPEED=3\n");
             std::filesystem::permissions(p, std::filesystem::perms::owner_write);
         },
         "permission to read it was denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "unreadable file" && geteuid() == 0) continue;  // root reads all
        TempFolder dir;
        const auto path = dir.path() / "RAVELMOOR.INI";
        c.make(path);
        SettingsFile s(path);
        EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 10);
        try {
            s.WriteBool("COMMON", "IS_RUNNING", true);
            ADD_FAILURE() << "write did not throw";
        } catch (const SettingsWriteError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Unable to use " + path.string() + " as the settings file: " + c.reason);
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"RAVELMOOR.INI"});
    }
}

TEST(SettingsFile, FileOfExactly1MBIsStillRead) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    const std::string head = "[GRAPHICS]\nSPEED=3\n";
    WriteWholeFile(path, head + std::string((1 << 20) - head.size() - 1, ';') + "\n");
    SettingsFile s(path);
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 3);
    s.WriteInteger("GRAPHICS", "SPEED", 4);
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 4);
}

TEST(SettingsFile, RewriteKeepsTheFilesModeAndOwner) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    WriteWholeFile(path, "[GRAPHICS]\nSPEED=3\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Only root can give a file to someone else; others check the mode alone.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    SettingsFile(path).WriteInteger("GRAPHICS", "SPEED", 4);

    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file was not replaced";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(ReadWholeFile(path), "[GRAPHICS]\nSPEED=4\n");
}

// Settings kept elsewhere by links: the file at the end of the chain gets
// the new text, each link stays a link, and the temporary file is made
// beside the target.
TEST(SettingsFile, WriteThroughLinksReplacesTheTargetAndKeepsTheLinks) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "dotfiles");
    std::filesystem::create_directories(dir.path() / "config");
    const auto target = dir.path() / "dotfiles" / "real.ini";
    const auto middle = dir.path() / "dotfiles" / "current.ini";
    const auto path = dir.path() / "config" / "RAVELMOOR.INI";
    WriteWholeFile(target, "[GRAPHICS]\nSPEED=3\n");
    std::filesystem::create_symlink("real.ini", middle);  // relative to its folder
    std::filesystem::create_symlink(middle, path);

    SettingsFile s(path);
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 3);
    s.WriteInteger("GRAPHICS", "SPEED", 4);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(std::filesystem::is_symlink(middle));
    EXPECT_EQ(ReadWholeFile(target), "[GRAPHICS]\nSPEED=4\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "config"),
                            std::filesystem::directory_iterator()),
              1);

    // A relative link with "..", reached through a folder that is itself a
    // link: ".." is taken where the kernel takes it, in the real folder.
    std::filesystem::create_directories(dir.path() / "dot" / "ravelmoor");
    std::filesystem::create_directories(dir.path() / "dot" / "common");
    std::filesystem::create_directory_symlink(dir.path() / "dot" / "ravelmoor",
                                              dir.path() / "config" / "linked");
    const auto shared = dir.path() / "dot" / "common" / "RAVELMOOR.INI";
    WriteWholeFile(shared, "[GRAPHICS]\nSPEED=3\n");
    std::filesystem::create_symlink("../common/RAVELMOOR.INI",
                                    dir.path() / "dot" / "ravelmoor" / "RAVELMOOR.INI");
    SettingsFile throughFolder(dir.path() / "config" / "linked" / "RAVELMOOR.INI");
    throughFolder.WriteInteger("GRAPHICS", "SPEED", 6);
    EXPECT_EQ(ReadWholeFile(shared), "[GRAPHICS]\nSPEED=6\n");
    EXPECT_EQ(throughFolder.ReadInteger("GRAPHICS", "SPEED", 10), 6);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "config" / "common"));

    // A link whose file is not there yet makes that file.
    const auto later = dir.path() / "dotfiles" / "later.ini";
    const auto dangling = dir.path() / "config" / "LATER.INI";
    std::filesystem::create_symlink(later, dangling);
    SettingsFile(dangling).WriteInteger("GRAPHICS", "SPEED", 5);
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_EQ(ReadWholeFile(later), "[GRAPHICS]\nSPEED=5\n");
}

// The value of the FILE line, straight from the file's text.
std::string FileLineOf(const std::string& text) {
    const auto start = text.find("FILE=");
    if (start == std::string::npos) return {};
    const auto end = text.find('\n', start);
    return text.substr(start + 5, end == std::string::npos ? std::string::npos : end - start - 5);
}

// "value-N-" and then exactly 3000 'p': what the looping writer writes.
bool IsWholeLoopValue(const std::string& v) {
    if (v.rfind("value-", 0) != 0) return false;
    std::size_t i = 6;
    const std::size_t digits = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    if (i == digits || i >= v.size() || v[i] != '-') return false;
    return v.substr(i + 1) == std::string(3000, 'p');
}

pid_t StartChild(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Kills a writer of `path` at random moments, `rounds` times, and checks
// that `target` (the file itself, or the one `path` links to) always holds
// one whole value and every other line.
void KillWritersAtRandomMoments(const std::filesystem::path& path,
                                const std::filesystem::path& target, int rounds) {
    SettingsFile s(path);
    s.WriteString("COMMON", "MARKER", "kept");
    std::mt19937 random(1234);
    int sawValue = 0;
    TempFolder markers;
    const auto marker = markers.path() / "started";
    for (int round = 0; round < rounds; ++round) {
        std::filesystem::remove(marker);
        const pid_t child =
            StartChild({SETTINGS_WRITER_CHILD, path.string(), "loop", marker.string()});
        ASSERT_GT(child, 0);
        // Kill at a random moment once the writer is in its loop, whatever
        // its start-up costs (a sanitizer build starts slowly).
        for (int wait = 0; wait < 5000 && !std::filesystem::exists(marker); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself in round " << round;

        EXPECT_EQ(s.ReadString("COMMON", "MARKER", ""), "kept") << "round " << round;
        const std::string value = s.ReadString("MUSIC", "FILE", "<none>");
        ASSERT_NE(value, "<none>") << "round " << round;
        ++sawValue;
        // Read back through the file, never cut: 2047 characters of a whole value.
        ASSERT_EQ(value.size(), 2047u);
        EXPECT_TRUE(IsWholeLoopValue(FileLineOf(ReadWholeFile(target)))) << "round " << round;
    }
    EXPECT_EQ(sawValue, rounds);
    // A later write clears what killed writers left behind.
    s.WriteInteger("GRAPHICS", "SPEED", 3);
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
        EXPECT_EQ(entry.path().filename(), target.filename());
    }
}

TEST(SettingsFileCrash, KilledWriterNeverLeavesATornFile) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    KillWritersAtRandomMoments(path, path, 300);
}

TEST(SettingsFileCrash, KilledWriterThroughALinkNeverLeavesATornFileNorBreaksTheLink) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "dotfiles");
    const auto target = dir.path() / "dotfiles" / "ravelmoor.ini";
    const auto path = dir.path() / "RAVELMOOR.INI";
    std::filesystem::create_symlink(target, path);
    KillWritersAtRandomMoments(path, target, 150);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

TEST(SettingsFileCrash, TwoWritersOfDifferentKeysLoseNothing) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    constexpr int kCount = 300;
    const pid_t a = StartChild({SETTINGS_WRITER_CHILD, path.string(), "keys", "A", "300"});
    const pid_t b = StartChild({SETTINGS_WRITER_CHILD, path.string(), "keys", "B", "300"});
    int statusA = 0;
    int statusB = 0;
    waitpid(a, &statusA, 0);
    waitpid(b, &statusB, 0);
    ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
    ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
    const SettingsFile s(path);
    int missing = 0;
    for (const char* id : {"A", "B"}) {
        for (int i = 0; i < kCount; ++i) {
            if (s.ReadInteger("KEYS", std::string(id) + "_" + std::to_string(i), -1) != i) ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}

#endif

}  // namespace
}  // namespace ravelmoor
