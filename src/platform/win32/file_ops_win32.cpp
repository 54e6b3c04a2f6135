// Windows file operations behind the settings file.
#include "platform/win32/file_ops_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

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

FolderWriteLock::FolderWriteLock(const std::filesystem::path& folder,
                                 std::chrono::milliseconds patience) {
    // Opened for reading and writing by everyone: the lock below, not the
    // sharing mode, is what excludes the other writers, and it waits in the
    // kernel instead of polling.
    const HANDLE file = CreateFileW(win32::FolderLockFilePath(folder).c_str(),
                                    GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    OVERLAPPED whole{};
    const DWORD wait = patience.count() > 0 ? 0 : LOCKFILE_FAIL_IMMEDIATELY;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | wait, 0, MAXDWORD, MAXDWORD, &whole)) {
        if (GetLastError() == ERROR_LOCK_VIOLATION) failure_ = FolderLockFailure::kTimedOut;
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

FileReadOutcome ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit,
                                     std::string& text) {
    text.clear();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return FileReadOutcome::kMissing;
        }
        return error == ERROR_ACCESS_DENIED ? FileReadOutcome::kDenied
                                            : FileReadOutcome::kUnreadable;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileReadOutcome::kFolder;

    // A writer, a virus scanner or the search indexer may hold the file
    // without read sharing for a moment; that is waited out, as a rename is.
    const ULONGLONG start = GetTickCount64();
    HANDLE file;
    for (;;) {
        file = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return FileReadOutcome::kMissing;
        }
        if (error == ERROR_ACCESS_DENIED) return FileReadOutcome::kDenied;
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) ||
            GetTickCount64() - start >= static_cast<ULONGLONG>(win32::kReplacePatience.count())) {
            return FileReadOutcome::kUnreadable;
        }
        Sleep(1);
    }

    FileReadOutcome outcome = FileReadOutcome::kRead;
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        outcome = FileReadOutcome::kNotAFile;  // a console, a pipe, a device
    } else if (!GetFileSizeEx(file, &size)) {
        outcome = FileReadOutcome::kUnreadable;
    } else {
        outcome = ReadAtMost(static_cast<unsigned long long>(size.QuadPart), limit, text,
                             [file](char* buffer, std::size_t room) -> long long {
                                 const DWORD chunk =
                                     static_cast<DWORD>(std::min<std::size_t>(room, 1 << 20));
                                 DWORD read = 0;
                                 if (!ReadFile(file, buffer, chunk, &read, nullptr)) return -1;
                                 return read;
                             });
    }
    CloseHandle(file);
    return outcome;
}

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return path;
    }
    // Opening a link opens what it points at; the system then names that.
    const HANDLE file = CreateFileW(path.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return path;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= name.size()) {
        name.resize(length + 1);
        length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(file);
    if (length == 0 || length >= name.size()) return path;
    name.resize(length);
    // The answer comes in the long form, \\?\C:\...; the short form reads
    // better in a message and means the same.
    constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
    constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
    if (name.starts_with(kLongUncPrefix)) {
        name = L"\\\\" + name.substr(kLongUncPrefix.size());
    } else if (name.starts_with(kLongPrefix)) {
        name = name.substr(kLongPrefix.size());
    }
    return std::filesystem::path(name);
}

bool IsWriteProtected(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes,
                         const std::filesystem::path& replacing) {
    // A hidden settings file stays hidden; the rest of its attributes
    // (read-only aside, which refuses the write before this) describe the
    // old bytes, not the file.
    const DWORD old = GetFileAttributesW(replacing.c_str());
    const DWORD kept = old == INVALID_FILE_ATTRIBUTES
                           ? 0
                           : old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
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

FolderTrust CheckFolderTrust(const std::filesystem::path&, bool) { return FolderTrust::kUsersOwn; }

bool MakeFoldersForOwner(const std::filesystem::path& folder) {
    // A new folder takes the rights of the one it is made in, and under
    // %APPDATA% those are the user's own: there is nothing to narrow.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

}  // namespace ravelmoor
