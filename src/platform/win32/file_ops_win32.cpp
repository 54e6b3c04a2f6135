// Windows file operations behind the settings file.
#include "platform/win32/file_ops_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <climits>

#include "settings/file_ops.h"

namespace ravelmoor {
namespace win32 {
namespace {

// Readers open the settings file for the moment it takes to read it, and
// the C runtime opens files without delete sharing, so a rename over the
// file can meet one of them. Two seconds are far longer than any read.
constexpr std::chrono::milliseconds kReplacePatience{2000};

bool IsSharingConflict(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

}  // namespace

std::filesystem::path FolderLockFilePath(const std::filesystem::path& folder) {
    return folder / L"ravelmoor-settings.lock";
}

bool ReplaceFileRetrying(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::chrono::milliseconds patience) {
    const ULONGLONG start = GetTickCount64();
    DWORD pause = 1;
    for (;;) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        const ULONGLONG waited = GetTickCount64() - start;
        if (!IsSharingConflict(error) ||
            waited >= static_cast<ULONGLONG>(patience.count())) {
            return false;
        }
        Sleep(pause);
        if (pause < 16) pause *= 2;
    }
}

}  // namespace win32

FolderWriteLock::FolderWriteLock(const std::filesystem::path& folder) {
    // Opened for reading and writing by everyone: the lock below, not the
    // sharing mode, is what excludes the other writers, and it waits in the
    // kernel instead of polling.
    const HANDLE file = CreateFileW(win32::FolderLockFilePath(folder).c_str(),
                                    GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(file);
        return;
    }
    handle_ = static_cast<long long>(reinterpret_cast<INT_PTR>(file));
}

FolderWriteLock::~FolderWriteLock() {
    if (!Held()) return;
    // Closing the handle releases the lock as well; unlocking first makes
    // it free at once rather than whenever the system gets round to it.
    const HANDLE file = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle_));
    OVERLAPPED whole{};
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(file);
}

bool WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const DWORD chunk = left > static_cast<std::size_t>(INT_MAX)
                                ? static_cast<DWORD>(INT_MAX)
                                : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) {
            ok = false;
            break;
        }
        p += written;
        left -= written;
    }
    if (ok && !FlushFileBuffers(file)) ok = false;
    if (!CloseHandle(file)) ok = false;
    return ok;
}

bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    return win32::ReplaceFileRetrying(from, to, win32::kReplacePatience);
}

}  // namespace ravelmoor
