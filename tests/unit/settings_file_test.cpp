#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "settings/settings_error.h"
#include "temp_folder.h"

#if !defined(_WIN32)
#include <signal.h>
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

#if !defined(_WIN32)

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

TEST(SettingsFileCrash, KilledWriterNeverLeavesATornFile) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    SettingsFile s(path);
    s.WriteString("COMMON", "MARKER", "kept");
    std::mt19937 random(1234);
    int sawValue = 0;
    const auto marker = dir.path() / "markers" / "started";
    std::filesystem::create_directories(marker.parent_path());
    for (int round = 0; round < 300; ++round) {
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
        EXPECT_TRUE(IsWholeLoopValue(FileLineOf(ReadWholeFile(path)))) << "round " << round;
    }
    EXPECT_EQ(sawValue, 300);
    // A later write clears what killed writers left behind.
    std::filesystem::remove_all(marker.parent_path());
    s.WriteInteger("GRAPHICS", "SPEED", 3);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), "RAVELMOOR.INI");
    }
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
