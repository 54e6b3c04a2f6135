#include "settings/settings_file.h"

#include <atomic>
#include <chrono>
#include <random>
#include <sstream>
#include <system_error>

#include "settings/file_ops.h"
#include "settings/ini_document.h"
#include "settings/profile_rules.h"
#include "settings/settings_error.h"

namespace ravelmoor {
namespace {

#if defined(_WIN32)
constexpr std::string_view kNativeNewLine = "\r\n";
#else
constexpr std::string_view kNativeNewLine = "\n";
#endif

// Far above any settings file a person writes, far below a size that
// costs a noticeable time or memory to read at every start.
constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

// Why a path that holds something cannot serve as the settings file.
std::string_view ReasonNotUsable(FileReadOutcome outcome) {
    switch (outcome) {
        case FileReadOutcome::kFolder: return "it is a folder, not a file";
        case FileReadOutcome::kNotAFile: return "it is a device, pipe or socket, not a file";
        case FileReadOutcome::kTooLarge: return "it is larger than 1 MB";
        case FileReadOutcome::kDenied: return "permission to read it was denied";
        default: return "it cannot be read";
    }
}

// The file the settings live in, links followed; empty, with the reason,
// when the path is not to be trusted.
struct SettingsTarget {
    std::filesystem::path file;
    std::string refusal;
};

// Why `folder` may not hold the settings; empty when it may. The settings
// folder is the user's alone: another user's could have its file swapped,
// or its lock held, by that user, and nothing in one that others may write
// can be trusted to be what the user left there.
std::string FolderRefusal(const std::filesystem::path& folder, std::string_view lead,
                          bool tighten) {
    switch (CheckFolderTrust(folder, tighten)) {
        case FolderTrust::kUsersOwn: return {};
        case FolderTrust::kOtherUsers:
            return std::string(lead) + folder.string() + ", a folder that belongs to another user";
        case FolderTrust::kOpenToOthers:
            return std::string(lead) + folder.string() + ", a folder other users can write";
    }
    return {};
}

SettingsTarget TargetOf(const std::filesystem::path& path) {
    // A relative path puts the file wherever the program happens to start,
    // which may be a folder anyone can write.
    if (!path.is_absolute()) {
        return {{},
                "its path is not absolute, so it would depend on the folder the program "
                "was started in"};
    }
    std::filesystem::path file = FollowLinks(path);
    if (file.empty()) {
        return {{},
                "it leads through a link that another user owns or that lies in a folder "
                "other users can write"};
    }
    // The program's own folder is made the user's alone where others could
    // only look into it; the folder a link of the user's leads to is the
    // user's to open or not.
    const std::filesystem::path folder = path.parent_path();
    if (std::string refusal = FolderRefusal(folder, "it lies in ", /*tighten=*/true);
        !refusal.empty()) {
        return {{}, std::move(refusal)};
    }
    if (file.parent_path() != folder) {
        if (std::string refusal =
                FolderRefusal(file.parent_path(), "the file it leads to lies in ", false);
            !refusal.empty()) {
            return {{}, std::move(refusal)};
        }
    }
    return {std::move(file), {}};
}

// A name no other writer of the same folder picks, in this process or another.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    static const unsigned long long processTag = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device() ^
               static_cast<unsigned long long>(
                   std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    std::ostringstream name;
    name << path.filename().string() << ".tmp-" << std::hex << processTag << "-" << counter++;
    return path.parent_path() / name.str();
}

// Writers make their temporary files only while they hold the folder lock,
// so any found by a lock holder were left by a writer that was killed.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + ".tmp-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

std::string SettingsFile::ReadRaw(std::string_view section, std::string_view key,
                                  bool& found) const {
    found = false;
    std::string text;
    // Something that is no usable file reads as a missing one; the first
    // write tells the user why.
    const SettingsTarget target = TargetOf(path_);
    if (target.file.empty() ||
        ReadSmallRegularFile(target.file, kMaxSettingsFileBytes, text) != FileReadOutcome::kRead) {
        return {};
    }
    const auto raw = IniDocument::Parse(text, kNativeNewLine).Find(section, key);
    if (!raw) return {};
    found = true;
    std::string value(UnquoteProfileValue(*raw));
    if (value.size() > kMaxProfileText) value.resize(kMaxProfileText);
    return value;
}

std::string SettingsFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
    bool found = false;
    std::string value = ReadRaw(section, key, found);
    return found ? value : std::string(fallback);
}

std::int32_t SettingsFile::ReadInteger(std::string_view section, std::string_view key,
                                       std::int32_t fallback) const {
    bool found = false;
    const std::string value = ReadRaw(section, key, found);
    return found ? ParseProfileInt(value, fallback) : fallback;
}

bool SettingsFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    bool found = false;
    const std::string value = ReadRaw(section, key, found);
    return found ? ParseProfileBool(value, fallback) : fallback;
}

void SettingsFile::FailWrite() const { throw SettingsWriteError(path_.string()); }

void SettingsFile::FailLock(FolderLockFailure failure) const {
    switch (failure) {
        case FolderLockFailure::kTimedOut:
            throw SettingsWriteError::Because(
                path_.string(), "another program kept its folder locked for " +
                                    std::to_string(kFolderLockPatience.count()) + " seconds");
        case FolderLockFailure::kQuitSignal: throw SettingsWriteInterrupted(path_.string());
        case FolderLockFailure::kCannotLock: break;
    }
    FailWrite();
}

void SettingsFile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    // A line break inside a value would end the line early and let the rest
    // of the value stand in the file as keys of its own; such a value cannot
    // be stored in this format, so the write is refused.
    if (value.find_first_of("\r\n") != std::string_view::npos) FailWrite();

    // Settings kept in another folder by a link (a dotfiles folder, say)
    // stay there: the file the link points at is the one replaced, and the
    // link stays a link.
    const SettingsTarget resolved = TargetOf(path_);
    if (resolved.file.empty()) throw SettingsWriteError(path_.string(), resolved.refusal);
    const std::filesystem::path& target = resolved.file;
    const std::filesystem::path folder = target.parent_path();
    if (!MakeFoldersForOwner(folder)) FailWrite();

    // A lock another writer kept for the whole patience is not waited for
    // a second time until it has been had again: the writes on the way out
    // of a start that gave up on it would double the wait for its message.
    FolderWriteLock lock(folder, folderLockStuck_ ? std::chrono::milliseconds(0)
                                                  : std::chrono::milliseconds(kFolderLockPatience));
    folderLockStuck_ = !lock.Held() && lock.Failure() == FolderLockFailure::kTimedOut;
    if (!lock.Held()) FailLock(lock.Failure());

    RemoveStaleTemporaries(folder, target);
    std::string text;
    const FileReadOutcome outcome = ReadSmallRegularFile(target, kMaxSettingsFileBytes, text);
    if (outcome != FileReadOutcome::kRead && outcome != FileReadOutcome::kMissing) {
        throw SettingsWriteError(path_.string(), ReasonNotUsable(outcome));
    }
    // Renaming over a file needs no permission on the file itself, so a
    // file the user protected has to be refused here.
    if (outcome == FileReadOutcome::kRead && IsWriteProtected(target)) {
        throw SettingsWriteError::Because(path_.string(), "it is read-only");
    }
    IniDocument doc = IniDocument::Parse(text, kNativeNewLine);
    doc.Set(section, key, value);

    const std::filesystem::path temporary = TemporaryBeside(target);
    if (!WriteNewFileDurably(temporary, doc.Serialise(), target) ||
        !ReplaceFileAtomically(temporary, target)) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        FailWrite();
    }
}

void SettingsFile::WriteInteger(std::string_view section, std::string_view key,
                                std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void SettingsFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace ravelmoor
