#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ravelmoor {

// The settings file. Nothing is cached: every read opens the file and every
// write is in the file when it returns, so objects on the same file (in one
// process or several) see each other's writes at once.
//
// Reads never fail and never wait; a missing file, section or key or an
// unreadable value gives the caller's default. Writes keep every other line
// of the file, create the file and its folder, replace the file in one step
// (a crash never leaves it torn) and hold a lock around read-modify-write so
// concurrent writers lose nothing. A link is followed and the file it points
// at is replaced; the new file keeps the old one's permissions and owner.
// A write that cannot be made throws SettingsWriteError: so does every write
// to a file nobody may write, and to a path holding anything but a regular
// file of at most 1 MB (which reads give as missing), so a start on such a
// path ends with a message that says what is wrong.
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

    std::filesystem::path path_;
};

}  // namespace ravelmoor
