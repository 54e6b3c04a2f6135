#include "platform/win32/file_ops_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/file_ops.h"
#include "settings/settings_error.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

using testing::TempFolder;

using testing::ReadWholeFile;
using testing::WriteWholeFile;

// A handle on the file that a reader in the middle of its read would hold:
// shared for reading and writing, not for deleting, as the C runtime opens
// files.
class OpenReader {
public:
    explicit OpenReader(const std::filesystem::path& p)
        : handle_(CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenReader() { Close(); }
    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (Open()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// Whether some other handle could take the folder's lock right now.
bool LockIsFree(const std::filesystem::path& folder) {
    const HANDLE h = CreateFileW(win32::FolderLockFilePath(folder).c_str(),
                                 GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED whole{};
    const bool locked = LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                   MAXDWORD, MAXDWORD, &whole) != FALSE;
    if (locked) UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(h);
    return locked;
}

TEST(WinFolderWriteLock, ExcludesOtherHandlesWhileItLives) {
    TempFolder dir;
    EXPECT_TRUE(LockIsFree(dir.path()));
    {
        FolderWriteLock lock(dir.path());
        ASSERT_TRUE(lock.Held());
        EXPECT_FALSE(LockIsFree(dir.path()));
    }
    EXPECT_TRUE(LockIsFree(dir.path()));
}

TEST(WinFolderWriteLock, IsNotHeldOnAFolderThatDoesNotExist) {
    TempFolder dir;
    FolderWriteLock lock(dir.path() / "missing");
    EXPECT_FALSE(lock.Held());
}

TEST(WinFolderWriteLock, SecondLockWaitsForTheFirst) {
    TempFolder dir;
    auto first = std::make_unique<FolderWriteLock>(dir.path());
    ASSERT_TRUE(first->Held());
    std::atomic<bool> secondHeld{false};
    std::atomic<bool> firstReleased{false};
    std::atomic<bool> overlapped{false};
    std::thread second([&] {
        FolderWriteLock lock(dir.path());
        // Whenever this lock is taken, the first must already be gone.
        if (!firstReleased.load()) overlapped = true;
        secondHeld = lock.Held();
    });
    Sleep(100);
    firstReleased = true;
    first.reset();
    second.join();
    EXPECT_TRUE(secondHeld.load());
    EXPECT_FALSE(overlapped.load());
}

TEST(WinWriteNewFileDurably, WritesTheBytesAndRefusesAnExistingFile) {
    TempFolder dir;
    const auto path = dir.path() / "new.txt";
    const std::string bytes = std::string("line\r\n") + std::string(1, '\0') + "end";
    ASSERT_TRUE(WriteNewFileDurably(path, bytes, {}));
    EXPECT_EQ(ReadWholeFile(path), bytes);
    EXPECT_FALSE(WriteNewFileDurably(path, "other", {}));
    EXPECT_EQ(ReadWholeFile(path), bytes);
    EXPECT_FALSE(WriteNewFileDurably(dir.path() / "no" / "folder.txt", "x", {}));
}

TEST(WinReplaceFile, PutsTheNewFileInPlaceOfTheOld) {
    TempFolder dir;
    WriteWholeFile(dir.path() / "a", "new");
    WriteWholeFile(dir.path() / "b", "old");
    ASSERT_TRUE(ReplaceFileAtomically(dir.path() / "a", dir.path() / "b"));
    EXPECT_EQ(ReadWholeFile(dir.path() / "b"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
    // Also where there was no old file.
    WriteWholeFile(dir.path() / "c", "first");
    ASSERT_TRUE(ReplaceFileAtomically(dir.path() / "c", dir.path() / "d"));
    EXPECT_EQ(ReadWholeFile(dir.path() / "d"), "first");
}

TEST(WinReplaceFile, AnOpenReaderBlocksTheRenameUntilItCloses) {
    TempFolder dir;
    WriteWholeFile(dir.path() / "new", "new");
    WriteWholeFile(dir.path() / "target", "old");
    OpenReader reader(dir.path() / "target");
    ASSERT_TRUE(reader.Open());
    // With no patience left the rename gives up and leaves both files be.
    EXPECT_FALSE(win32::ReplaceFileRetrying(dir.path() / "new", dir.path() / "target",
                                            std::chrono::milliseconds(0)));
    EXPECT_EQ(ReadWholeFile(dir.path() / "target"), "old");
    EXPECT_EQ(ReadWholeFile(dir.path() / "new"), "new");
    reader.Close();
    EXPECT_TRUE(win32::ReplaceFileRetrying(dir.path() / "new", dir.path() / "target",
                                           std::chrono::milliseconds(0)));
    EXPECT_EQ(ReadWholeFile(dir.path() / "target"), "new");
}

TEST(WinReplaceFile, WaitsOutAReaderThatClosesSoon) {
    TempFolder dir;
    WriteWholeFile(dir.path() / "new", "new");
    WriteWholeFile(dir.path() / "target", "old");
    auto reader = std::make_unique<OpenReader>(dir.path() / "target");
    ASSERT_TRUE(reader->Open());
    std::thread closer([&] {
        Sleep(150);
        reader->Close();
    });
    // Far more patience than the reader needs: the outcome cannot depend on
    // how busy the machine is.
    const bool replaced = win32::ReplaceFileRetrying(dir.path() / "new", dir.path() / "target",
                                                     std::chrono::milliseconds(20000));
    closer.join();
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ReadWholeFile(dir.path() / "target"), "new");
}

TEST(WinSettingsFile, FirstWriteMakesAWindowsFile) {
    TempFolder dir;
    const auto path = dir.path() / "deep" / "er" / "RAVELMOOR.INI";
    SettingsFile writer(path);
    const SettingsFile reader(path);
    writer.WriteBool("COMMON", "IS_RUNNING", true);
    EXPECT_EQ(ReadWholeFile(path), "[COMMON]\r\nIS_RUNNING=1\r\n");
    EXPECT_TRUE(reader.ReadBool("COMMON", "IS_RUNNING", false));
    writer.WriteString("MUSIC", "FILE", "C:\\Music\\a b.mid");
    EXPECT_EQ(reader.ReadString("MUSIC", "FILE", ""), "C:\\Music\\a b.mid");
    EXPECT_EQ(ReadWholeFile(path), "[COMMON]\r\nIS_RUNNING=1\r\n[MUSIC]\r\nFILE=C:\\Music\\a b.mid\r\n");
}

TEST(WinSettingsFile, WritesFromSeveralThreadsLoseNothingWhileOthersRead) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    constexpr int kCount = 60;
    std::atomic<bool> writing{true};
    std::atomic<int> writeErrors{0};
    std::atomic<int> reads{0};
    auto writer = [&](const std::string& id) {
        SettingsFile s(path);
        for (int i = 0; i < kCount; ++i) {
            try {
                s.WriteInteger("KEYS", id + "_" + std::to_string(i), i);
            } catch (const SettingsWriteError&) {
                ++writeErrors;
            }
        }
    };
    // Readers hold the file open while writers rename over it: the
    // writers must wait for them rather than fail.
    std::thread readerThread([&] {
        const SettingsFile s(path);
        while (writing.load()) {
            s.ReadInteger("KEYS", "A_0", -1);
            ++reads;
        }
    });
    std::thread a(writer, "A");
    std::thread b(writer, "B");
    a.join();
    b.join();
    writing = false;
    readerThread.join();
    EXPECT_EQ(writeErrors.load(), 0);
    EXPECT_GT(reads.load(), 0);
    const SettingsFile s(path);
    int missing = 0;
    for (const char* id : {"A", "B"}) {
        for (int i = 0; i < kCount; ++i) {
            if (s.ReadInteger("KEYS", std::string(id) + "_" + std::to_string(i), -1) != i) ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST(WinSettingsFile, ReadOnlyFileIsRefusedAtOnceAndLeftAsItWas) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    WriteWholeFile(path, "[GRAPHICS]\r\nSPEED=3\r\n");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    SettingsFile s(path);
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 3);
    const ULONGLONG start = GetTickCount64();
    try {
        s.WriteInteger("GRAPHICS", "SPEED", 4);
        ADD_FAILURE() << "write did not throw";
    } catch (const SettingsWriteError& e) {
        // The words of the same refusal on Linux.
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string() + ": it is read-only");
    }
    // Refused, not waited on as a file some reader holds open.
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_EQ(ReadWholeFile(path), "[GRAPHICS]\r\nSPEED=3\r\n");
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WinSettingsFile, FolderOrHugeFileInPlaceIsRefusedWithTheReason) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"folder", "it is a folder, not a file"},
        {"huge", "it is larger than 1 MB"},
    };
    for (const auto& [kind, reason] : cases) {
        SCOPED_TRACE(kind);
        TempFolder dir;
        const auto path = dir.path() / "RAVELMOOR.INI";
        if (kind == "folder") {
            std::filesystem::create_directory(path);
        } else {
            WriteWholeFile(path, "[GRAPHICS]\r\nSPEED=3\r\n" + std::string(1 << 20, ';'));
        }
        SettingsFile s(path);
        EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 10);
        try {
            s.WriteBool("COMMON", "IS_RUNNING", true);
            ADD_FAILURE() << "write did not throw";
        } catch (const SettingsWriteError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Unable to use " + path.string() + " as the settings file: " + reason);
        }
    }
}

TEST(WinSettingsFile, HiddenFileStaysHidden) {
    TempFolder dir;
    const auto path = dir.path() / "RAVELMOOR.INI";
    WriteWholeFile(path, "[GRAPHICS]\r\nSPEED=3\r\n");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    SettingsFile(path).WriteInteger("GRAPHICS", "SPEED", 4);
    EXPECT_EQ(ReadWholeFile(path), "[GRAPHICS]\r\nSPEED=4\r\n");
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(WinSettingsFile, WriteThroughASymbolicLinkReplacesTheTargetAndKeepsTheLink) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "dotfiles");
    const auto target = dir.path() / "dotfiles" / "real.ini";
    const auto path = dir.path() / "RAVELMOOR.INI";
    WriteWholeFile(target, "[GRAPHICS]\r\nSPEED=3\r\n");
    // Allowed without elevation in developer mode on Windows 10 and later.
    constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (!CreateSymbolicLinkW(path.c_str(), target.c_str(), kUnprivileged)) {
        GTEST_SKIP() << "this system makes no symbolic links here (error " << GetLastError() << ")";
    }
    ASSERT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    // Wine 8 makes the link but does not follow it when a file is opened by
    // it, so there is nothing the settings file could do through it.
    if (ReadWholeFile(path) != ReadWholeFile(target)) {
        GTEST_SKIP() << "this system makes symbolic links that opening a file does not follow";
    }
    SettingsFile s(path);
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 3);
    s.WriteInteger("GRAPHICS", "SPEED", 4);
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT)
        << "the link was replaced by a file";
    EXPECT_EQ(ReadWholeFile(target), "[GRAPHICS]\r\nSPEED=4\r\n");
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 4);
}

}  // namespace
}  // namespace ravelmoor
