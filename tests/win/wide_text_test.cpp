#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "settings/settings_error.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

using testing::TempFolder;
using win32::PathFromUtf8;
using win32::Utf8FromWide;
using win32::WideFromUtf8;

struct Name {
    const char* what;
    std::string utf8;
    std::wstring wide;
};

// Names a user may have, in UTF-8 and as Windows spells them.
const std::vector<Name>& Names() {
    static const std::vector<Name> names{
        {"empty", "", L""},
        {"ASCII", "C:\\music\\night.wav", L"C:\\music\\night.wav"},
        {"Cyrillic", "C:\\users\\\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD",
         L"C:\\users\\\u0418\u0432\u0430\u043d"},
        {"Polish", "\xC5\x81ukasz", L"\u0141ukasz"},
        {"Latin-1 letters", "\xC3\xA9t\xC3\xA9.mid", L"\u00e9t\u00e9.mid"},
        {"Japanese", "\xE5\xA4\x9C.wav", L"\u591c.wav"},
        {"beyond the BMP", "\xF0\x9F\x8C\x99.wav", L"\U0001F319.wav"},
    };
    return names;
}

TEST(WideText, UnicodeNamesGoBothWaysUnchanged) {
    for (const Name& name : Names()) {
        EXPECT_EQ(WideFromUtf8(name.utf8), name.wide) << name.what;
        EXPECT_EQ(Utf8FromWide(name.wide), name.utf8) << name.what;
        EXPECT_EQ(PathFromUtf8(name.utf8).native(), name.wide) << name.what;
    }
}

// Text from a settings file written before it was UTF-8: the bytes are the
// system's code page, and that is how they are read. Wine takes its code
// page from the locale; the CTest run is given one whose code page is 1252.
TEST(WideText, BytesThatAreNoUtf8AreReadInTheSystemsCodePage) {
    if (GetACP() != 1252) GTEST_SKIP() << "the code page is " << GetACP() << ", not 1252";
    EXPECT_EQ(WideFromUtf8("C:\\music\\\xE9t\xE9.wav"), L"C:\\music\\\u00e9t\u00e9.wav");
    EXPECT_EQ(WideFromUtf8("Fran\xE7ois \x80"), L"Fran\u00e7ois \u20ac");
    // One stray byte makes the whole string the code page's, not a mix.
    EXPECT_EQ(WideFromUtf8("\xC3\xA9\xFF"), L"\u00c3\u00a9\u00ff");
}

TEST(WideText, ALoneSurrogateBecomesTheReplacementCharacter) {
    EXPECT_EQ(Utf8FromWide(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
              "a\xEF\xBF\xBD"
              "b");
}

// The core keeps every name in UTF-8 and names the file in its messages;
// the name must reach the user as it is.
TEST(WideText, ASettingsFileUnderAUnicodeFolderIsWrittenThereAndNamedInUtf8) {
    TempFolder temp;
    const std::string folder =
        Utf8FromWide(temp.path().native()) + "\\\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD";
    const std::filesystem::path ini = PathFromUtf8(folder + "\\RAVELMOOR.INI");
    SettingsFile settings(ini);
    settings.WriteString("MUSIC", "FILE", "C:\\music\\\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.wav");
    EXPECT_NE(GetFileAttributesW(
                  (temp.path().native() + L"\\\u0418\u0432\u0430\u043d\\RAVELMOOR.INI").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(SettingsFile(ini).ReadString("MUSIC", "FILE", ""),
              "C:\\music\\\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.wav");
    // The file holds UTF-8, as it does on Linux.
    EXPECT_NE(
        testing::ReadWholeFile(ini).find("FILE=C:\\music\\\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.wav"),
        std::string::npos);

    // A folder where the file should be: the write is refused, and the
    // message names the path as the user would write it.
    const std::filesystem::path blocked = PathFromUtf8(folder + "\\blocked\\RAVELMOOR.INI");
    std::filesystem::create_directories(blocked);
    try {
        SettingsFile(blocked).WriteString("GRAPHICS", "SPEED", "10");
        ADD_FAILURE() << "a folder in the file's place took the write";
    } catch (const SettingsWriteError& error) {
        EXPECT_NE(std::string(error.what()).find(folder + "\\blocked\\RAVELMOOR.INI"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace ravelmoor
