#include "platform/win32/setup_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_folder.h"

namespace ravelmoor {
namespace {

using testing::TempFolder;
using win32::FolderExistsByAttributes;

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

}  // namespace
}  // namespace ravelmoor
