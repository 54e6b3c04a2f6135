#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ravelmoor {

// The few file operations that the settings file needs and the standard
// library does not offer. Each platform folder implements them.

// How long a settings write waits for another writer of the same folder.
// A writer holds the folder for a read, a write and two syncs: a few
// milliseconds, a second or two on a disk that stalls its syncs. A lock
// held longer than this belongs to something that will not let it go soon
// (a stuck program, a hung network home); the write then fails with a
// message instead of leaving a start waiting for ever without a window.
inline constexpr std::chrono::seconds kFolderLockPatience{5};

// Why a FolderWriteLock is not held.
enum class FolderLockFailure {
    kCannotLock,  // the folder could not be opened or locked at all
    kTimedOut,    // another writer kept it for the whole patience
    kQuitSignal,  // the program was told to quit while it waited
};

// Holds an exclusive advisory lock for one folder's settings writes while it
// lives, so two processes never interleave a read-modify-write. It waits
// for another writer at most `patience`; with none, it takes the lock only
// if it is free now. (Windows waits without a limit unless the patience is
// zero.) Where the program catches quit signals (POSIX), one caught ends
// the wait at once, and once one has been caught the lock is taken only if
// it is free now: a program on its way out makes its last writes, or skips
// them, but never waits.
class FolderWriteLock {
public:
    explicit FolderWriteLock(const std::filesystem::path& folder,
                             std::chrono::milliseconds patience = kFolderLockPatience);
    ~FolderWriteLock();
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

    bool Held() const { return handle_ != kNoHandle; }
    // Why it is not held; meaningless while it is.
    FolderLockFailure Failure() const { return failure_; }

private:
    static constexpr long long kNoHandle = -1;
    long long handle_ = kNoHandle;
    FolderLockFailure failure_ = FolderLockFailure::kCannotLock;
};

// Makes the folder and every missing folder above it, each open to this
// user alone (0700 on POSIX, whatever the umask; on Windows a new folder
// takes the rights of the one it is made in, which under %APPDATA% are the
// user's own). True when the folder is there afterwards.
bool MakeFoldersForOwner(const std::filesystem::path& folder);

// What reading a small file found, the text aside.
enum class FileReadOutcome {
    kRead,
    kMissing,     // nothing there: a settings file not made yet
    kFolder,
    kNotAFile,    // a device, pipe or socket
    kTooLarge,
    kDenied,      // no permission to read it
    kUnreadable,  // any other failure
};

// The size rule of every platform's ReadSmallRegularFile, for a file that
// says it holds `size` bytes: `readSome(buffer, room)` reads into the
// buffer and gives the bytes read, 0 at the end, below 0 on an error. The
// buffer has room for one byte more than the file holds and grows while
// bytes keep coming, up to one past the limit: a file that grew since its
// size was taken is read whole or refused as too large, never cut.
template <class ReadSome>
FileReadOutcome ReadAtMost(unsigned long long size, std::size_t limit, std::string& text,
                           ReadSome readSome) {
    text.clear();
    if (size > limit) return FileReadOutcome::kTooLarge;
    text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    for (;;) {
        const long long n = readSome(text.data() + got, text.size() - got);
        if (n < 0) {
            text.clear();
            return FileReadOutcome::kUnreadable;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got == text.size()) {
            if (got > limit) {
                text.clear();
                return FileReadOutcome::kTooLarge;
            }
            text.resize(std::min(text.size() * 2, limit + 1));
        }
    }
    text.resize(got);
    return FileReadOutcome::kRead;
}

// Reads the whole file into `text` when it is a regular file of at most
// `limit` bytes. It never waits: a pipe with no writer, a device that never
// ends or a file that keeps growing is refused, not read. On POSIX a link
// at the path itself is not followed (the caller follows links through
// FollowLinks), so one put there since cannot redirect the read.
FileReadOutcome ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit,
                                     std::string& text);

// The file a path stands for once every link on its last part is followed;
// the path itself when it is no link. A link to a missing file stands for
// the file it would make. Empty when a link on the way could have been put
// there by another user: on POSIX, a link that another user owns, or one
// in a folder that someone but this user (and root) may write, so that
// nobody can send this user's writes into a file of their choosing.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Who may change what a folder holds.
enum class FolderTrust {
    kUsersOwn,      // the user alone (or root, who may anyway); also a folder not there yet
    kOtherUsers,    // it belongs to another user
    kOpenToOthers,  // it is the user's, but others may add, remove or rename names in it
};

// Whether the folder (links followed) is this user's to keep settings in.
// With `tighten`, a folder of the user's that others may read or enter but
// not change is made the user's alone first (mode 0700 on POSIX): the one
// the program keeps its settings in, as an older version or a loose umask
// left it, where another user could otherwise hold its lock. Windows folders
// under %APPDATA% are the user's by their rights, and always count so.
FolderTrust CheckFolderTrust(const std::filesystem::path& folder, bool tighten);

// True for an existing file that must not be replaced: nobody may write it
// (the read-only attribute on Windows), or this user may not.
bool IsWriteProtected(const std::filesystem::path& path);

// Writes the bytes to a new file and forces them to the disk before it
// returns true. When `replacing` exists, the new file takes its permissions
// and owner, so a rename over it changes nothing but the text.
bool WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes,
                         const std::filesystem::path& replacing);

// Puts `from` in place of `to` in one step (a reader sees the old file or
// the new one, never a mix), and makes the change of names itself durable
// before it returns true.
bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace ravelmoor
