#include "platform/win32/setup_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace ravelmoor {
namespace {

using testing::TempFolder;
using win32::FolderExistsByAttributes;
using win32::kLongestStartFolder;
using win32::OpenDialogStartFolder;

std::string Native(const std::filesystem::path& p) { return p.string(); }

TEST(FolderExistsByAttributes, AnswersForFoldersOnly) {
    TempFolder temp;
    EXPECT_TRUE(FolderExistsByAttributes(Native(temp.path())));
    EXPECT_TRUE(FolderExistsByAttributes(Native(temp.path()) + "\\"));
    const auto file = temp.path() / "castle-hall.mid";
    std::ofstream(file) << "MThd";
    EXPECT_FALSE(FolderExistsByAttributes(Native(file)));
    EXPECT_FALSE(FolderExistsByAttributes(Native(temp.path() / "gone") + "\\"));
    EXPECT_FALSE(FolderExistsByAttributes(""));
}

// What the open dialog is told to start in, for start folders of every
// length: the dialog cannot take one as long as MAX_PATH, which Wine lets a
// folder's name run past.
TEST(OpenDialogStartFolder, IsTheFolderOrTheNearestAboveItShortEnoughForTheDialog) {
    TempFolder temp;
    const std::string root = Native(temp.path()) + "\\";
    ASSERT_LT(root.size() + 20, kLongestStartFolder);
    // Folders inside one another, ten characters a level with the
    // backslash, to well past MAX_PATH: the deepest one that fits ends at
    // most ten characters short of the limit.
    std::string deep = root;
    std::string deepestFitting = root;
    for (int level = 0; deep.size() <= 300; ++level) {
        deep += "level-" + std::to_string(100 + level) + "\\";
        if (deep.size() <= kLongestStartFolder) deepestFitting = deep;
    }
    // And one whose name, backslash and all, is exactly the limit.
    const std::string atLimit =
        root + std::string(kLongestStartFolder - root.size() - 1, 'a') + "\\";
    const std::string pastLimit = atLimit + "b\\";
    for (const std::string& folder : {deep, pastLimit}) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(folder), ec);
        ASSERT_TRUE(FolderExistsByAttributes(folder)) << folder << ": " << ec.message();
    }
    struct Case {
        const char* what;
        std::string folder;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no start folder", "", ""},
        {"a short folder", root, root},
        {"a short folder that has gone: the set-up dialog's to judge", root + "gone\\",
         root + "gone\\"},
        {"a folder exactly as long as the limit", atLimit, atLimit},
        {"one character past it: the folder above", pastLimit, atLimit},
        {"a folder past MAX_PATH: the deepest above it that fits", deep, deepestFitting},
        {"the same without its last backslash", deep.substr(0, deep.size() - 1), deepestFitting},
        {"a long name with no folder above it", std::string(300, 'n'), ""},
        {"a long name on a drive that is not there", "Q:\\" + std::string(300, 'n') + "\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring start = OpenDialogStartFolder(c.folder);
        EXPECT_LE(start.size(), kLongestStartFolder);
        EXPECT_EQ(start, std::wstring(c.expected.begin(), c.expected.end()));
    }
}

}  // namespace
}  // namespace ravelmoor
