// POSIX file operations behind the settings file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "settings/file_ops.h"

namespace ravelmoor {
namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinksFollowed = 40;

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Without this a power loss just after the rename can bring back the old
// name, although the new file's bytes were on the disk.
bool SyncFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder at all; there is nothing more
    // to do for them.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

}  // namespace

FolderWriteLock::FolderWriteLock(const std::filesystem::path& folder) {
    // Locking the folder itself leaves no lock file behind in the user's
    // configuration folder; the lock goes with the descriptor, so a killed
    // writer never leaves it held.
    const int fd = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return;
    }
    handle_ = fd;
}

FolderWriteLock::~FolderWriteLock() {
    if (Held()) ::close(static_cast<int>(handle_));
}

FileReadOutcome ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit,
                                     std::string& text) {
    text.clear();
    // Non-blocking, so that a pipe without a writer opens at once (and is
    // then refused as no file) instead of waiting for ever.
    const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        switch (errno) {
            case ENOENT: return FileReadOutcome::kMissing;
            case EACCES:
            case EPERM: return FileReadOutcome::kDenied;
            default: return FileReadOutcome::kUnreadable;
        }
    }
    struct stat info {};
    FileReadOutcome outcome = FileReadOutcome::kRead;
    if (::fstat(fd, &info) != 0) {
        outcome = FileReadOutcome::kUnreadable;
    } else if (S_ISDIR(info.st_mode)) {
        outcome = FileReadOutcome::kFolder;
    } else if (!S_ISREG(info.st_mode)) {
        outcome = FileReadOutcome::kNotAFile;
    } else {
        outcome = ReadAtMost(static_cast<unsigned long long>(info.st_size), limit, text,
                             [fd](char* buffer, std::size_t room) -> long long {
                                 for (;;) {
                                     const ssize_t n = ::read(fd, buffer, room);
                                     if (n >= 0 || errno != EINTR) return n;
                                 }
                             });
    }
    ::close(fd);
    return outcome;
}

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < kMaxLinksFollowed; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, ec))) break;
        const std::filesystem::path target = std::filesystem::read_symlink(current, ec);
        if (ec) break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    // Not normalised: "dir/.." is where the kernel says it is, which is not
    // the folder holding dir when dir is a link itself.
    return current;
}

bool IsWriteProtected(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // The first test also holds for root, who may write anything: a file
    // nobody may write was protected on purpose.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

bool WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes,
                         const std::filesystem::path& replacing) {
    const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat old {};
    bool ok = true;
    if (::stat(replacing.c_str(), &old) == 0) {
        // The owner first: changing it can clear set-id bits that the mode
        // then puts back. Only root may give a file away, and a user may
        // only pick among their own groups; where that is refused the new
        // file keeps this user's ids, as a copy made by hand would.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
                ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
                // Neither could be kept; the file is this user's now.
            }
        }
        // A new file that could not take the old one's mode would quietly
        // widen or narrow who may read the settings: no write then.
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(fd, bytes);
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool ReplaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    return SyncFolderOf(to);
}

}  // namespace ravelmoor
