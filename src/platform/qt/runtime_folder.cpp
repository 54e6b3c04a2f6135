#include "platform/qt/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <string>

namespace ravelmoor::qt {
namespace {

QtMessageHandler previousHandler = nullptr;

void WithoutUnsetRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                      const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

std::optional<std::filesystem::path> SessionRuntimeFolder(const std::filesystem::path& candidate,
                                                          uid_t uid) {
    struct stat info {};
    if (::lstat(candidate.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISDIR(info.st_mode) || info.st_uid != uid || (info.st_mode & 07777) != 0700) {
        return std::nullopt;
    }
    return candidate;
}

std::optional<std::filesystem::path> UsersSessionRuntimeFolder() {
    const uid_t uid = ::getuid();
    return SessionRuntimeFolder(std::filesystem::path("/run/user") / std::to_string(uid), uid);
}

void PrepareRuntimeFolder() {
    const char* set = std::getenv("XDG_RUNTIME_DIR");
    if (set && *set) return;
    if (const auto folder = UsersSessionRuntimeFolder()) {
        ::setenv("XDG_RUNTIME_DIR", folder->c_str(), 1);
        return;
    }
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(WithoutUnsetRuntimeFolderWarning);
        return true;
    }();
    (void)installed;
}

}  // namespace ravelmoor::qt
