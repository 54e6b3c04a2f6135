#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ravelmoor {

enum class FolderLockFailure;

// The settings file. Nothing is cached: every read opens the file and every
// write is in the file when it returns, so objects on the same file (in one
// process or several) see each other's writes at once.
//
// Reads never fail and never wait; a missing file, section or key or an
// unreadable value gives the caller's default. Writes keep every other line
// of the file, create the file and its folders (for this user alone),
// replace the file in one step (a crash never leaves it torn) and hold a
// lock around read-modify-write so concurrent writers lose nothing; a
// writer that keeps the lock too long (kFolderLockPatience) fails the write
// instead of blocking it for ever. A link is followed and the file it
// points at is replaced; the new file keeps the old one's permissions and
// owner.
// A write that cannot be made throws SettingsWriteError: so does every write
// to a read-only file, to a path that is not absolute, through a link that
// another user could have put there, and to a path holding anything but a
// regular file of at most 1 MB (all of which reads give as missing), so a
// start on such a path ends with a message that says what is wrong. A write
// given up because the program was told to quit throws
// SettingsWriteInterrupted.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t fallback) const;
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    std::string ReadRaw(std::string_view section, std::string_view key, bool& found) const;
    [[noreturn]] void FailWrite() const;
    [[noreturn]] void FailLock(FolderLockFailure failure) const;

    std::filesystem::path path_;
    bool folderLockStuck_ = false;
};

}  // namespace ravelmoor
