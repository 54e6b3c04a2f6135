#include "platform/qt/music_turn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

namespace ravelmoor::qt {

namespace {

// Letters, digits, dots and dashes as they are, anything else as '_'.
std::string FileNamePart(std::string_view text) {
    std::string part;
    for (const char c : text.substr(0, 64)) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
        part += plain ? c : '_';
    }
    return part;
}

}  // namespace

std::string MachineKey() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "machine-unknown";
    return FileNamePart(name);
}

std::string DisplayKey(std::string_view display) {
    // [protocol/]host:number[.screen]
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return "display-unknown";
    std::string_view host = display.substr(0, colon);
    if (const std::size_t slash = host.rfind('/'); slash != std::string_view::npos) {
        host.remove_prefix(slash + 1);
    }
    if (host == "unix") host = {};
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.size() > 10) return "display-unknown";
    for (const char c : number) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return "display-unknown";
    }
    std::string key = FileNamePart(host);
    if (!key.empty()) key += '-';
    return key + "display-" + std::string(number);
}

std::filesystem::path MusicTurn::LockFileFor(const std::filesystem::path& folder,
                                             std::string_view display) {
    return folder / ("ravelmoor-music-" + MachineKey() + "-" + DisplayKey(display) + ".lock");
}

std::filesystem::path MusicTurn::FolderFor(
    const std::filesystem::path& settingsFile,
    const std::optional<std::filesystem::path>& sessionFolder) {
    if (sessionFolder) return *sessionFolder;
    return settingsFile.parent_path();
}

MusicTurn::MusicTurn(std::filesystem::path lockFile) : lockFile_(std::move(lockFile)) {}

MusicTurn::~MusicTurn() {
    if (fd_ >= 0) ::close(fd_);
}

bool MusicTurn::TryTake() {
    if (held_) return true;
    if (fd_ < 0) {
        // Never through a link, and only a plain file of this user's: a file
        // someone else made there must not decide whether this user hears
        // music. The file is never removed: a copy could then lock a new
        // file while another holds the old one.
        const int fd =
            ::open(lockFile_.c_str(),
                   O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
        if (fd < 0) return false;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
            ::close(fd);
            return false;
        }
        fd_ = fd;
    }
    held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    return held_;
}

void MusicTurn::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = false;
}

}  // namespace ravelmoor::qt
