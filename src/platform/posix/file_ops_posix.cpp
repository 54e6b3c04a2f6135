// POSIX file operations behind the settings file.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/posix/folder_lock_wait.h"
#include "platform/posix/quit_signal_pipe.h"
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

// Calls lookup(buffer, size) with a buffer that grows while the answer
// does not fit, as the reentrant user and group lookups ask.
template <class Lookup>
bool LookUpGrowing(Lookup lookup) {
    std::vector<char> buffer(4096);
    for (;;) {
        const int rc = lookup(buffer.data(), buffer.size());
        if (rc != ERANGE) return rc == 0;
        if (buffer.size() >= (1u << 20)) return false;
        buffer.resize(buffer.size() * 2);
    }
}

// A user private group: the user's own primary group, named after the
// user, with nobody else in it. Many systems give each user one and a
// umask of 002, so folders the user makes are writable by that group,
// which is still the user alone.
bool IsPrivateGroupOf(gid_t groupId, uid_t user) {
    std::string userName;
    gid_t primary = 0;
    const bool userFound = LookUpGrowing([&](char* buffer, std::size_t size) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int rc = ::getpwuid_r(user, &entry, buffer, size, &found);
        if (rc == 0 && found) {
            userName = entry.pw_name;
            primary = entry.pw_gid;
        }
        return rc == 0 && !found ? ENOENT : rc;
    });
    if (!userFound || primary != groupId) return false;
    bool onlyTheUser = false;
    LookUpGrowing([&](char* buffer, std::size_t size) {
        struct group entry {};
        struct group* found = nullptr;
        const int rc = ::getgrgid_r(groupId, &entry, buffer, size, &found);
        if (rc == 0 && found) {
            onlyTheUser = userName == entry.gr_name;
            for (char** member = entry.gr_mem; onlyTheUser && *member; ++member) {
                onlyTheUser = userName == *member;
            }
        }
        return rc;
    });
    return onlyTheUser;
}

// Whether someone but this user (and root, who may do anything anyway) may
// add, remove or rename names in the folder.
bool OthersMayChange(const struct stat& folder) {
    const uid_t me = ::geteuid();
    // Whoever owns a folder may give themselves the right to write it.
    if (folder.st_uid != me && folder.st_uid != 0) return true;
    if (folder.st_mode & S_IWOTH) return true;
    return (folder.st_mode & S_IWGRP) && !IsPrivateGroupOf(folder.st_gid, me);
}

// A link that another user made, or could have made or swapped: one they
// own, or one in a folder they may write. The kernel refuses to follow the
// first kind in a shared sticky folder such as /tmp; links followed here,
// in user space, would get round that rule, so this one is stricter still.
bool CouldBePlanted(const struct stat& link, const std::filesystem::path& at) {
    if (link.st_uid != ::geteuid()) return true;
    const std::filesystem::path folder =
        at.has_parent_path() ? at.parent_path() : std::filesystem::path(".");
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return true;
    return OthersMayChange(info);
}

}  // namespace

FolderWriteLock::FolderWriteLock(const std::filesystem::path& folder,
                                 std::chrono::milliseconds patience) {
    // Locking the folder itself leaves no lock file behind in the user's
    // configuration folder; the lock goes with the descriptor, so a killed
    // writer never leaves it held.
    const posix::FolderLockResult lock = posix::LockFolderWithin(
        folder.c_str(), patience, posix::QuitSignalFd(), posix::QuitSignalCaught());
    switch (lock.end) {
        case posix::FolderLockEnd::kLocked: handle_ = lock.fd; break;
        case posix::FolderLockEnd::kTimedOut: failure_ = FolderLockFailure::kTimedOut; break;
        case posix::FolderLockEnd::kQuit: failure_ = FolderLockFailure::kQuitSignal; break;
        case posix::FolderLockEnd::kFailed: failure_ = FolderLockFailure::kCannotLock; break;
    }
}

FolderWriteLock::~FolderWriteLock() {
    if (Held()) ::close(static_cast<int>(handle_));
}

bool MakeFoldersForOwner(const std::filesystem::path& folder) {
    // Made 0700 from the start: a folder open to others even for a moment
    // lets them keep a descriptor of it, and with it its lock, for ever.
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        struct stat info {};
        if (::stat(made.c_str(), &info) == 0) continue;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileReadOutcome ReadSmallRegularFile(const std::filesystem::path& path, std::size_t limit,
                                     std::string& text) {
    text.clear();
    // Non-blocking, so that a pipe without a writer opens at once (and is
    // then refused as no file) instead of waiting for ever.
    const int fd =
        OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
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
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        if (CouldBePlanted(link, current)) return {};
        std::error_code ec;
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

FolderTrust CheckFolderTrust(const std::filesystem::path& folder, bool tighten) {
    struct stat info {};
    // Nothing there: the first write makes it, for this user alone. Nor is
    // anything but a folder a question of trust: the write says what it is.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return FolderTrust::kUsersOwn;
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0) return FolderTrust::kOtherUsers;
    if (OthersMayChange(info)) return FolderTrust::kOpenToOthers;
    // Others may open it, and so hold its lock for as long as they like.
    if (tighten && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::chmod(folder.c_str(), info.st_mode & 07700);
    }
    return FolderTrust::kUsersOwn;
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
