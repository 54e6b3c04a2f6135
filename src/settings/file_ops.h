#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ravelmoor {

// The few file operations that the settings file needs and the standard
// library does not offer. Each platform folder implements them.

// Holds an exclusive advisory lock for one folder's settings writes while it
// lives, so two processes never interleave a read-modify-write.
class FolderWriteLock {
public:
    explicit FolderWriteLock(const std::filesystem::path& folder);
    ~FolderWriteLock();
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

    bool Held() const { return handle_ != kNoHandle; }

private:
    static constexpr long long kNoHandle = -1;
    long long handle_ = kNoHandle;
};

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
// ends or a file that keeps growing is refused, not read.
FileReadOutcome ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit,
                                     std::string& text);

// The file a path stands for once every link on its last part is followed;
// the path itself when it is no link. A link to a missing file stands for
// the file it would make.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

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
