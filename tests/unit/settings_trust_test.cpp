// What keeps the settings the user's alone: folders made for the user only,
// no path that depends on where the program started, no link another user
// could have put on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/file_ops.h"
#include "settings/settings_error.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

#if !defined(_WIN32)
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ravelmoor {
namespace {

using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The message a refused write gives; empty when the write is made.
std::string WriteRefusal(SettingsFile& settings) {
    try {
        settings.WriteBool("COMMON", "IS_RUNNING", true);
    } catch (const SettingsWriteError& e) {
        return e.what();
    }
    return {};
}

// Runs the test in another current folder and goes back afterwards.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

// A file name alone (no home folder set) would be looked for wherever the
// program started: reads give the defaults and writes are refused, and
// nothing in that folder is read or changed.
TEST(SettingsTrust, PathThatIsNotAbsoluteIsNeitherReadNorWritten) {
    TempFolder dir;
    WriteWholeFile(dir.path() / "RAVELMOOR.INI", "[GRAPHICS]\nSPEED=3\n");
    const CurrentFolder inside(dir.path());
    SettingsFile s("RAVELMOOR.INI");
    EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), 10);
    EXPECT_EQ(WriteRefusal(s),
              "Unable to use RAVELMOOR.INI as the settings file: its path is not absolute, so "
              "it would depend on the folder the program was started in");
    EXPECT_EQ(ReadWholeFile(dir.path() / "RAVELMOOR.INI"), "[GRAPHICS]\nSPEED=3\n");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"RAVELMOOR.INI"});
}

#if !defined(_WIN32)

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Every folder the first write makes is the user's alone, whatever the
// umask, since an open folder lets anyone hold its lock or put links in
// it. A folder that was there already keeps the mode the user gave it.
TEST(SettingsTrust, FoldersTheWriteMakesAreTheUsersAloneUnderAnyUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        TempFolder dir;
        std::filesystem::create_directory(dir.path() / "home");
        ASSERT_EQ(::chmod((dir.path() / "home").c_str(), 0755), 0);
        const auto path = dir.path() / "home" / ".config" / "ravelmoor" / "RAVELMOOR.INI";
        const mode_t before = ::umask(mask);
        SettingsFile(path).WriteBool("COMMON", "IS_RUNNING", true);
        ::umask(before);
        EXPECT_EQ(ModeOf(dir.path() / "home"), 0755u);
        EXPECT_EQ(ModeOf(dir.path() / "home" / ".config"), 0700u);
        EXPECT_EQ(ModeOf(dir.path() / "home" / ".config" / "ravelmoor"), 0700u);
        EXPECT_EQ(ReadWholeFile(path), "[COMMON]\nIS_RUNNING=1\n");
    }
}

struct OtherUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The user `nobody`, as whom another user's files are made.
std::optional<OtherUser> Nobody() {
    const passwd* entry = ::getpwnam("nobody");
    if (!entry || entry->pw_uid == ::geteuid()) return std::nullopt;
    return OtherUser{entry->pw_uid, entry->pw_gid};
}

// Marks the test skipped when cases were left out, naming them and why.
void SkipNamed(const std::vector<std::string>& skipped, const std::string& why) {
    if (skipped.empty()) return;
    std::string names;
    for (const std::string& name : skipped) names += "\n  " + name;
    GTEST_SKIP() << why << ", so these cases were not run:" << names;
}

// A link at the settings path, in a folder made as each case says, points
// at a file of the user's. Only a link nobody but the user could have put
// there, or changed since, is followed; any other is refused with the
// reason, and the file it points at stays as it was.
TEST(SettingsTrust, LinksAnotherUserCouldHavePutThereAreRefused) {
    struct Case {
        const char* name;
        mode_t folderMode;
        bool linkOfOther = false;     // the link belongs to `nobody`
        bool folderOfOther = false;   // the folder belongs to `nobody`
        bool sharedGroup = false;     // the folder's group is `nobody`'s, not the user's own
        bool throughOwnLink = false;  // reached through a trusted link of the user's first
        bool followed = false;
    };
    const std::vector<Case> cases = {
        {"own link in a folder of the user's alone", 0700, false, false, false, false, true},
        {"own link in a folder others may read", 0755, false, false, false, false, true},
        {"own link in a folder everyone may write", 0777},
        {"own link in a sticky folder everyone may write, as /tmp", 01777},
        {"own link in a folder its shared group may write", 0770, false, false, true},
        {"the same, reached through an own link that is fine", 0777, false, false, false, true},
        {"another user's link in the user's own folder", 0700, true},
        {"own link in a folder of another user's", 0755, false, true},
    };
    const std::optional<OtherUser> other = Nobody();
    const bool root = ::geteuid() == 0;
    std::vector<std::string> skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only root can give a file to another user.
        if ((c.linkOfOther || c.folderOfOther || c.sharedGroup) && !(root && other)) {
            skipped.emplace_back(c.name);
            continue;
        }
        TempFolder dir;
        std::filesystem::create_directories(dir.path() / "home");
        const auto target = dir.path() / "home" / "dotfile";
        WriteWholeFile(target, "[GRAPHICS]\nSPEED=3\n");
        const auto folder = dir.path() / "shared";
        std::filesystem::create_directory(folder);
        const auto link = folder / "RAVELMOOR.INI";
        std::filesystem::create_symlink(target, link);
        if (c.linkOfOther) {
            ASSERT_EQ(::lchown(link.c_str(), other->uid, other->gid), 0);
        }
        if (c.folderOfOther) {
            ASSERT_EQ(::chown(folder.c_str(), other->uid, other->gid), 0);
        }
        if (c.sharedGroup) {
            ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), other->gid), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        auto path = link;
        if (c.throughOwnLink) {
            std::filesystem::create_directory(dir.path() / "config");
            path = dir.path() / "config" / "RAVELMOOR.INI";
            std::filesystem::create_symlink(link, path);
        }

        EXPECT_EQ(FollowLinks(path).empty(), !c.followed);
        SettingsFile s(path);
        EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), c.followed ? 3 : 10);
        if (c.followed) {
            s.WriteInteger("GRAPHICS", "SPEED", 4);
            EXPECT_EQ(ReadWholeFile(target), "[GRAPHICS]\nSPEED=4\n");
        } else {
            EXPECT_EQ(WriteRefusal(s),
                      "Unable to use " + path.string() +
                          " as the settings file: it leads through a link that another "
                          "user owns or that lies in a folder other users can write");
            EXPECT_EQ(ReadWholeFile(target), "[GRAPHICS]\nSPEED=3\n");
        }
        EXPECT_EQ(std::filesystem::read_symlink(link), target);
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"RAVELMOOR.INI"});
        EXPECT_EQ(NamesIn(dir.path() / "home"), std::vector<std::string>{"dotfile"});
        // Back to the user, so the temporary folder can go.
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    }
    SkipNamed(skipped, "not root, or no user 'nobody': no file can be given to another user");
}

// The folder the settings file lies in, as each case leaves it: made by
// the user or by `nobody` first (in a shared configuration folder), with
// the rights given, and the folder a link there leads to. Only a folder of
// the user's that nobody else can change is used; one that others could
// only look into is made the user's alone (so no one else can hold its
// lock); the folder of a dotfile the user links to is left as it is.
TEST(SettingsTrust, OnlyAFolderOfTheUsersThatOthersCannotChangeHoldsTheSettings) {
    struct Case {
        const char* name;
        bool folderOfOther;
        mode_t folderMode;
        bool throughLink;  // the file is a link to a dotfile in a folder made as the case says
        std::string
            refusal;  // after "it lies in " or "the file it leads to lies in " and the folder
        mode_t modeAfter;
    };
    const std::string others = ", a folder that belongs to another user";
    const std::string open = ", a folder other users can write";
    const std::vector<Case> cases = {
        {"the user's alone", false, 0700, false, "", 0700},
        {"the user's, open to look into, as older versions made it", false, 0755, false, "", 0700},
        {"the user's, open to its group to look into", false, 0750, false, "", 0700},
        {"the user's, open to others to enter", false, 0711, false, "", 0700},
        {"the user's, everyone may write", false, 0777, false, open, 0777},
        {"the user's, sticky, everyone may write", false, 01777, false, open, 01777},
        {"another user's, made first in a shared folder", true, 0777, false, others, 0777},
        {"another user's, the user may only read it", true, 0755, false, others, 0755},
        {"a dotfile in a folder of the user's others may look into", false, 0755, true, "", 0755},
        {"a dotfile in a folder everyone may write", false, 0777, true, open, 0777},
        {"a dotfile in a folder of another user's", true, 0755, true, others, 0755},
    };
    const std::optional<OtherUser> other = Nobody();
    const bool root = ::geteuid() == 0;
    std::vector<std::string> skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folderOfOther && !(root && other)) {
            skipped.emplace_back(c.name);
            continue;
        }
        TempFolder dir;
        // A configuration folder every user may make folders in.
        const auto config = dir.path() / "config";
        std::filesystem::create_directory(config);
        ASSERT_EQ(::chmod(config.c_str(), 01777), 0);
        const auto settingsFolder = config / "ravelmoor";
        std::filesystem::create_directory(settingsFolder);
        const auto path = settingsFolder / "RAVELMOOR.INI";
        auto folder = settingsFolder;
        if (c.throughLink) {
            folder = dir.path() / "dotfiles";
            std::filesystem::create_directory(folder);
            std::filesystem::create_symlink(folder / "ravelmoor.ini", path);
            ASSERT_EQ(::chmod(settingsFolder.c_str(), 0700), 0);
        }
        const auto file = folder / (c.throughLink ? "ravelmoor.ini" : "RAVELMOOR.INI");
        WriteWholeFile(file, "[GRAPHICS]\nSPEED=3\n");
        if (c.folderOfOther) {
            ASSERT_EQ(::chown(folder.c_str(), other->uid, other->gid), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

        SettingsFile s(path);
        const bool used = c.refusal.empty();
        EXPECT_EQ(s.ReadInteger("GRAPHICS", "SPEED", 10), used ? 3 : 10);
        EXPECT_EQ(ModeOf(folder), c.modeAfter);  // a read alone puts it right
        if (used) {
            s.WriteInteger("GRAPHICS", "SPEED", 4);
            EXPECT_EQ(ReadWholeFile(file), "[GRAPHICS]\nSPEED=4\n");
        } else {
            EXPECT_EQ(WriteRefusal(s),
                      "Unable to use " + path.string() + " as the settings file: " +
                          (c.throughLink ? "the file it leads to lies in " : "it lies in ") +
                          folder.string() + c.refusal);
            EXPECT_EQ(ReadWholeFile(file), "[GRAPHICS]\nSPEED=3\n");
        }
        EXPECT_EQ(ModeOf(folder), c.modeAfter);
        // Back to the user, so the temporary folder can go.
        ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), ::getegid()), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    }
    SkipNamed(skipped, "not root, or no user 'nobody': no folder can be given to another user");
}

// A folder writable by the user's own private group (a umask of 002 makes
// such folders) is still the user's alone: a dotfiles link there works.
TEST(SettingsTrust, LinkInAFolderOfTheUsersPrivateGroupIsFollowed) {
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const group* own = ::getgrgid(user->pw_gid);
    if (!own || std::string(own->gr_name) != user->pw_name || own->gr_mem[0] != nullptr) {
        GTEST_SKIP() << "the user's primary group is no private group of the user's";
    }
    TempFolder dir;
    const auto target = dir.path() / "dotfile";
    WriteWholeFile(target, "[GRAPHICS]\nSPEED=3\n");
    const auto folder = dir.path() / "config";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), user->pw_gid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
    std::filesystem::create_symlink(target, folder / "RAVELMOOR.INI");
    SettingsFile s(folder / "RAVELMOOR.INI");
    s.WriteInteger("GRAPHICS", "SPEED", 4);
    EXPECT_EQ(ReadWholeFile(target), "[GRAPHICS]\nSPEED=4\n");
}

#endif

}  // namespace
}  // namespace ravelmoor
