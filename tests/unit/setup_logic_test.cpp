/*
 * Runs the logic of the set-up dialog without a window, over a real settings file in a scratch
 * folder. Typically a test seeds the file, lets Load fill a SetupValues that stands for the
 * controls, acts on it with Accept, Clear, Cancel or ChooseMusicFile, and then checks the values,
 * the file and the count of closes. Callbacks take the place of the file picker, the folder check
 * and the closing of the window. Separate tests cover RunSetupHandler, which carries values
 * between a window and a handler, and the free functions for folders and speed limits.
 */
#include "dialogs/setup_logic.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_names.h"
#include "dialogs/setup_handler.h"
#include "settings/settings_error.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

namespace names = settings_names;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::WriteWholeFile;

// A settings file made new takes the system's own line ends; one that
// exists keeps its own.
#if defined(_WIN32)
constexpr std::string_view kNewLine = "\r\n";
#else
constexpr std::string_view kNewLine = "\n";
#endif

// Gives the text expected of a file the logic made itself. Tests that seed the file with "\n"
// compare against plain "\n" text instead, on every system.
std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += kNewLine;
    }
    return text;
}

// A set-up window without widgets: the logic over a settings file in a
// scratch folder, a record of closes, and folders that exist only when a
// test says so.
class SetupLogicTest : public ::testing::Test {
protected:
    SetupLogicTest()
        : settingsPath_(folder_.path() / "RAVELMOOR.INI"),
          logic_(
              settingsPath_, [this] { ++closes_; },
              [this](const std::string& f) {
                  // Recorded before the answer, so asked_ also holds the folders that were not
                  // found. The match is by exact text: "/stored" would not match "/stored/".
                  asked_.push_back(f);
                  return existing_.count(f) > 0;
              }) {}

    void Write(const std::string& ini) { WriteWholeFile(settingsPath_, ini); }
    // A separate SettingsFile on the same path, so that a check does not rest on state held inside
    // logic_.
    SettingsFile File() const { return SettingsFile(settingsPath_); }
    std::string Bytes() const { return ReadWholeFile(settingsPath_); }

    // A picker that records the folder it was given and returns `result`.
    MusicPicker Picker(std::optional<std::string> result) {
        // The result is copied into the picker. An empty optional means the user cancelled, while
        // an empty string is a choice that names no file; the logic treats the two differently.
        return [this, result](const std::string& initialFolder) {
            pickerFolders_.push_back(initialFolder);
            return result;
        };
    }

    // Fills a fresh SetupValues from the file as it is now, so Write has to come first. It may be
    // called again after another Write to see the new contents.
    SetupValues Created() {
        SetupValues c;
        logic_.Load(c);
        return c;
    }

    // The order of these members matters. settingsPath_ is built from folder_, and logic_ comes
    // last because its callbacks reach the other members through `this`, which must exist before
    // it and outlive it.
    TempFolder folder_;
    std::filesystem::path settingsPath_;
    int closes_ = 0;
    std::set<std::string> existing_;
    std::vector<std::string> asked_;
    std::vector<std::string> pickerFolders_;
    SetupLogic logic_;
};

// SettingsOpen is true even with no file on disk: it tells whether the logic still holds its
// settings, not whether the file exists.
TEST_F(SetupLogicTest, WithoutASettingsFileTheBoxIsEmptyUntickedDisabledAndTheSpeedTen) {
    const SetupValues c = Created();
    EXPECT_EQ(c.musicFileText, "");
    EXPECT_FALSE(c.playMusicTicked);
    EXPECT_FALSE(c.playMusicEnabled);
    EXPECT_EQ(c.speedPosition, 10);
    EXPECT_TRUE(logic_.SettingsOpen());
    EXPECT_FALSE(std::filesystem::exists(settingsPath_)) << "reading must not create the file";
}

// PLAY is absent here, so the tick is derived from FILE being named.
TEST_F(SetupLogicTest, AMusicFileWithoutPlayTicksAndEnablesTheBox) {
    Write("[MUSIC]\nFILE=/music/castle.mid\n");
    const SetupValues c = Created();
    EXPECT_EQ(c.musicFileText, "/music/castle.mid");
    EXPECT_TRUE(c.playMusicTicked);
    EXPECT_TRUE(c.playMusicEnabled);
}

// The same PLAY=yes gives a tick when castle.mid is named and none when FILE is empty, so the
// fallback is worked out from FILE and is not a fixed value.
TEST_F(SetupLogicTest, AnUnreadablePlayFallsBackOnWhetherAFileIsNamed) {
    Write("[MUSIC]\nFILE=/music/castle.mid\nPLAY=yes\n");
    EXPECT_TRUE(Created().playMusicTicked);
    Write("[MUSIC]\nFILE=\nPLAY=yes\n");
    EXPECT_FALSE(Created().playMusicTicked);
}

// The tick follows PLAY when it can be read, and the enabled state follows FILE, so the two can
// differ.
TEST_F(SetupLogicTest, PlayFalseWithAFileLeavesTheBoxEnabledButUnticked) {
    Write("[MUSIC]\nFILE=/music/castle.mid\nPLAY=0\n");
    const SetupValues c = Created();
    EXPECT_FALSE(c.playMusicTicked);
    EXPECT_TRUE(c.playMusicEnabled);
}

TEST_F(SetupLogicTest, PlayTrueWithoutAFileIsTickedButDisabledAndOkStoresItAgain) {
    Write("[MUSIC]\nFILE=\nPLAY=1\n");
    const SetupValues c = Created();
    EXPECT_TRUE(c.playMusicTicked);
    EXPECT_FALSE(c.playMusicEnabled);

    // The disabled box still counts: Accept stores its tick as it stands and does not turn it off
    // for want of a file.
    logic_.Accept(c);
    const SettingsFile file = File();
    // The default "missing" would come back if the key were absent, so an empty result proves that
    // FILE is stored and empty.
    EXPECT_EQ(file.ReadString(names::kMusic, names::kFile, "missing"), "");
    EXPECT_EQ(file.ReadString(names::kMusic, names::kPlay, ""), "1");
    EXPECT_EQ(closes_, 1);
}

struct SpeedCase {
    std::string stored;
    int shown;
};

class SetupSpeedTest : public SetupLogicTest, public ::testing::WithParamInterface<SpeedCase> {};

// Accept writes the position even when the user has not moved the bar, so merely opening the
// window and pressing OK turns a stored 40 into 25 and a stored "abc" into 10.
TEST_P(SetupSpeedTest, TheBarHoldsTheStoredSpeedInsideOneToTwentyFiveAndOkWritesWhatItShows) {
    Write("[GRAPHICS]\nSPEED=" + GetParam().stored + "\n");
    const SetupValues c = Created();
    EXPECT_EQ(c.speedPosition, GetParam().shown);
    logic_.Accept(c);
    EXPECT_EQ(File().ReadString(names::kGraphics, names::kSpeed, ""),
              std::to_string(GetParam().shown));
}

// Numbers out of range go to the nearer end: 0 and -7 to 1, 40 to 25. "$0C" is read as
// hexadecimal, giving 12. Text that is no number, or no text at all, gives the default of 10.
INSTANTIATE_TEST_SUITE_P(StoredSpeeds, SetupSpeedTest,
                         ::testing::Values(SpeedCase{"0", 1}, SpeedCase{"40", 25},
                                           SpeedCase{"-7", 1}, SpeedCase{"1", 1},
                                           SpeedCase{"25", 25}, SpeedCase{"12", 12},
                                           SpeedCase{"$0C", 12}, SpeedCase{"abc", 10},
                                           SpeedCase{"", 10}));

TEST_F(SetupLogicTest, OkWritesFilePlayAndSpeedBeforeItClosesTheWindow) {
    SetupValues c = Created();
    c.musicFileText = "/music/hall.wav";
    c.playMusicTicked = false;
    c.speedPosition = 17;
    std::string fileAtClose;
    // This close callback reads the file at the very moment of closing. The fixture's own callback
    // just counts, so it could not show that the writes came first.
    SetupLogic logic(settingsPath_, [&] { fileAtClose = Bytes(); });
    // What this Load reads is thrown away, since Accept takes its values from c.
    SetupValues ignored;
    logic.Load(ignored);
    logic.Accept(c);
    // The file is new, so its sections and keys stand in the order they were written, with the
    // system's line ends.
    EXPECT_EQ(fileAtClose,
              Lines({"[MUSIC]", "FILE=/music/hall.wav", "PLAY=0", "[GRAPHICS]", "SPEED=17"}));
}

TEST_F(SetupLogicTest, ChoosingAFileWritesItsFolderAtOnceAndCancelKeepsTheRest) {
    Write("[GRAPHICS]\nSPEED=7\n[MUSIC]\nPLAY=0\nFILE=\n");
    SetupValues c = Created();
    // The folder part of the choice, "/tunes/night/", is stored as PATH at once, while FILE and
    // PLAY wait for Accept.
    logic_.ChooseMusicFile(c, Picker(std::string("/tunes/night/owl.mid")));

    EXPECT_EQ(c.musicFileText, "/tunes/night/owl.mid");
    EXPECT_TRUE(c.playMusicTicked);
    EXPECT_TRUE(c.playMusicEnabled);
    EXPECT_EQ(File().ReadString(names::kMusic, names::kPath, ""), "/tunes/night/");

    logic_.Cancel();
    EXPECT_EQ(closes_, 1);
    // PATH joins the end of the existing [MUSIC] section. FILE is still empty and PLAY still 0,
    // although the controls showed owl.mid and a tick.
    EXPECT_EQ(Bytes(), "[GRAPHICS]\nSPEED=7\n[MUSIC]\nPLAY=0\nFILE=\nPATH=/tunes/night/\n");
}

TEST_F(SetupLogicTest, ClearThenCancelWritesNothing) {
    const std::string before = "[MUSIC]\nFILE=/music/castle.mid\nPLAY=1\n";
    Write(before);
    SetupValues c = Created();
    // Clear changes the values passed to it and leaves the file alone; the change reaches the disk
    // only through Accept.
    logic_.Clear(c);
    EXPECT_EQ(c.musicFileText, "");
    EXPECT_FALSE(c.playMusicTicked);
    EXPECT_FALSE(c.playMusicEnabled);
    logic_.Cancel();
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SetupLogicTest, ClearThenOkWritesAnEmptyFileAndPlayFalse) {
    Write("[MUSIC]\nFILE=/music/castle.mid\nPLAY=1\n");
    SetupValues c = Created();
    logic_.Clear(c);
    logic_.Accept(c);
    const SettingsFile file = File();
    EXPECT_EQ(file.ReadString(names::kMusic, names::kFile, "missing"), "");
    EXPECT_EQ(file.ReadString(names::kMusic, names::kPlay, ""), "0");
    // The file had no SPEED. Accept adds the default shown on the bar, because it writes the speed
    // along with the music settings.
    EXPECT_EQ(file.ReadString(names::kGraphics, names::kSpeed, ""), "10");
}

TEST_F(SetupLogicTest, ACancelledPickerChangesNeitherControlsNorSettings) {
    const std::string before = "[MUSIC]\nFILE=/music/castle.mid\nPLAY=0\n";
    Write(before);
    SetupValues c = Created();
    const SetupValues shown = c;
    logic_.ChooseMusicFile(c, Picker(std::nullopt));
    // Shows that the picker really ran, so the unchanged values come from the cancel and not from
    // an early return.
    EXPECT_EQ(pickerFolders_.size(), 1u);
    EXPECT_EQ(c.musicFileText, shown.musicFileText);
    EXPECT_EQ(c.playMusicTicked, shown.playMusicTicked);
    EXPECT_EQ(c.playMusicEnabled, shown.playMusicEnabled);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SetupLogicTest, AnEmptyChoiceEmptiesTheTextAndWritesNoFolder) {
    Write("[MUSIC]\nFILE=/music/castle.mid\n");
    SetupValues c = Created();
    // An empty string is a choice, not a cancel, so the text is replaced. With no folder part to
    // store, PATH is not written.
    logic_.ChooseMusicFile(c, Picker(std::string()));
    EXPECT_EQ(c.musicFileText, "");
    EXPECT_TRUE(c.playMusicEnabled) << "only a non-empty choice touches the check box";
    EXPECT_EQ(Bytes(), "[MUSIC]\nFILE=/music/castle.mid\n");
}

TEST_F(SetupLogicTest, TheStartFolderIsTheFilesFolderAndTheStoredFolderIsNotConsulted) {
    Write("[MUSIC]\nFILE=/music/old/castle.mid\nPATH=/stored/\n");
    // Both folders exist, so the result alone would not show how it was reached. That asked_ holds
    // a single entry proves the stored folder was never tried.
    existing_ = {"/music/old/", "/stored/"};
    SetupValues c = Created();
    logic_.ChooseMusicFile(c, Picker(std::nullopt));
    EXPECT_EQ(asked_, std::vector<std::string>{"/music/old/"});
    EXPECT_EQ(pickerFolders_, std::vector<std::string>{"/music/old/"});
}

TEST_F(SetupLogicTest, AGoneFileFolderLeavesTheInitialFolderAloneEvenWithAStoredFolder) {
    Write("[MUSIC]\nFILE=/music/gone/castle.mid\nPATH=/stored/\n");
    // Only the stored folder exists, yet it is not used: PATH counts when no file is named, not as
    // a second try after the file's folder is gone.
    existing_ = {"/stored/"};
    SetupValues c = Created();
    logic_.ChooseMusicFile(c, Picker(std::nullopt));
    EXPECT_EQ(pickerFolders_, std::vector<std::string>{""});
    EXPECT_EQ(logic_.InitialFolder(), "");
}

TEST_F(SetupLogicTest, WithoutAFileTheStartFolderIsTheStoredOne) {
    Write("[MUSIC]\nPATH=/stored/\n");
    existing_ = {"/stored/"};
    SetupValues c = Created();
    logic_.ChooseMusicFile(c, Picker(std::nullopt));
    EXPECT_EQ(pickerFolders_, std::vector<std::string>{"/stored/"});
}

// The text names a file, which rules out PATH, but "castle.mid" has no separator and so yields an
// empty folder.
TEST_F(SetupLogicTest, AFileNamedWithoutAFolderGivesNoStartFolder) {
    Write("[MUSIC]\nFILE=castle.mid\nPATH=/stored/\n");
    existing_ = {"/stored/"};
    SetupValues c = Created();
    logic_.ChooseMusicFile(c, Picker(std::nullopt));
    EXPECT_TRUE(asked_.empty()) << "an empty start folder is not looked up";
    EXPECT_EQ(pickerFolders_, std::vector<std::string>{""});
}

TEST_F(SetupLogicTest, AMissingStartFolderIsPassedOverAndAnEarlierFolderKept) {
    existing_ = {"/tunes/night/"};
    SetupValues c = Created();
    // No settings file exists here, so the start folder can only come from the text in the values
    // passed in.
    c.musicFileText = "/tunes/night/owl.mid";
    logic_.ChooseMusicFile(c, Picker(std::string("/tunes/gone/bat.mid")));
    // The first click started in the file's folder; the second asks for a
    // folder that no longer exists and so starts where the first did.
    existing_.clear();
    logic_.ChooseMusicFile(c, Picker(std::nullopt));
    EXPECT_EQ(pickerFolders_, (std::vector<std::string>{"/tunes/night/", "/tunes/night/"}));
    // existing_ is empty by the second click, so the kept "/tunes/night/" is handed to the picker
    // without being looked up again.
    EXPECT_EQ(asked_, (std::vector<std::string>{"/tunes/night/", "/tunes/gone/"}));
    EXPECT_EQ(c.musicFileText, "/tunes/gone/bat.mid");
}

TEST_F(SetupLogicTest, ARefusedOkWriteStopsTheHandlerAndKeepsTheWindowOpen) {
    // A plain file stands where the settings folder would have to be, so the write must fail
    // whatever rights the user has. Load still succeeds, as a file that cannot be reached reads as
    // defaults.
    WriteWholeFile(folder_.path() / "blocker", "a file where a folder should be");
    SetupLogic logic(folder_.path() / "blocker" / "RAVELMOOR.INI", [this] { ++closes_; });
    SetupValues c;
    logic.Load(c);
    try {
        logic.Accept(c);
        FAIL() << "the write should have been refused";
    } catch (const SettingsWriteError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unable to write to " + (folder_.path() / "blocker" / "RAVELMOOR.INI").string());
    }
    // The exception leaves Accept before it reaches the close callback, so the user can still
    // change the values or try again.
    EXPECT_EQ(closes_, 0);
}

TEST_F(SetupLogicTest, ARefusedFolderWriteComesAfterTheControlsShowTheChoice) {
    WriteWholeFile(folder_.path() / "blocker", "a file where a folder should be");
    // Choosing a file does not close the window, so no close callback is needed.
    SetupLogic logic(folder_.path() / "blocker" / "RAVELMOOR.INI", nullptr);
    SetupValues c;
    logic.Load(c);
    // The controls are changed before PATH is written. When that write throws, the choice stays in
    // the values and the caller can still show it.
    EXPECT_THROW(logic.ChooseMusicFile(c, Picker(std::string("/tunes/owl.wav"))),
                 SettingsWriteError);
    EXPECT_EQ(c.musicFileText, "/tunes/owl.wav");
    EXPECT_TRUE(c.playMusicTicked);
    EXPECT_TRUE(c.playMusicEnabled);
}

// After Close, both calls return quietly instead of throwing: no write, no picker, no close
// callback. Close itself does not run that callback either, hence the count of 0.
TEST_F(SetupLogicTest, AfterCloseTheSettingsFileIsReleasedAndNothingMoreIsWritten) {
    SetupValues c = Created();
    logic_.Close();
    EXPECT_FALSE(logic_.SettingsOpen());
    logic_.Accept(c);
    logic_.ChooseMusicFile(c, Picker(std::string("/tunes/owl.mid")));
    EXPECT_FALSE(std::filesystem::exists(settingsPath_));
    EXPECT_EQ(closes_, 0);
    EXPECT_TRUE(pickerFolders_.empty());
}

TEST_F(SetupLogicTest, AWindowClosedWhileThePickerIsOpenTakesNoChoice) {
    Write("[MUSIC]\nFILE=/music/castle.mid\nPLAY=0\n");
    SetupValues c = Created();
    const SetupValues shown = c;
    // A quit signal or the session's end closes the window under the picker,
    // which still hands back the file the user had picked.
    const MusicPicker outlivesTheWindow = [this](const std::string&) {
        // The settings are open when ChooseMusicFile starts and closed when the picker returns, so
        // a check made only at the start would let this choice through.
        logic_.Close();
        return std::optional<std::string>("/tunes/owl.mid");
    };
    logic_.ChooseMusicFile(c, outlivesTheWindow);
    EXPECT_EQ(c.musicFileText, shown.musicFileText);
    EXPECT_EQ(c.playMusicTicked, shown.playMusicTicked);
    EXPECT_EQ(Bytes(), "[MUSIC]\nFILE=/music/castle.mid\nPLAY=0\n");
}

// A window that records what the handler run does with it.
class RecordingWindow : public SetupWindow {
public:
    // Returns a copy, so what a handler changes does not reach `read`. It becomes visible only if
    // ShowValues is called, which records it in `shown`.
    SetupValues ReadValues() const override { return read; }
    void ShowValues(const SetupValues& values) override { shown.push_back(values); }
    bool Closed() const override { return closed; }
    void ReportError(const std::exception& error) override { reported.push_back(error.what()); }

    SetupValues read;
    bool closed = false;
    std::vector<SetupValues> shown;
    std::vector<std::string> reported;
};

// RefusedWrite throws SettingsWriteError and QuitSignal throws SettingsWriteInterrupted. The first
// must be reported to the user and the second must not.
enum class Ending { Returns, RefusedWrite, QuitSignal };

struct HandlerCase {
    const char* name;
    bool closesWindow;
    Ending ending;
    bool shows;    // the changed values go back to the controls
    bool reports;  // an error box
};

class RunSetupHandlerTest : public ::testing::TestWithParam<HandlerCase> {};

// The handler gets the values read from the window and changes one of them. The whole set should
// go back, so the untouched file name is checked beside the new speed.
TEST_P(RunSetupHandlerTest, ShowsWhatTheHandlerChangedUnlessItClosedTheWindow) {
    const HandlerCase& run = GetParam();
    RecordingWindow window;
    window.read.musicFileText = "/music/castle.mid";
    window.read.speedPosition = 7;
    std::string handed;
    RunSetupHandler(window, [&](SetupValues& values) {
        handed = values.musicFileText;
        values.speedPosition = 19;
        // The window closes while the handler runs and before it throws, so Closed has to be asked
        // after the handler ends, whichever way it ends.
        if (run.closesWindow) window.closed = true;
        if (run.ending == Ending::RefusedWrite) throw SettingsWriteError("RAVELMOOR.INI");
        if (run.ending == Ending::QuitSignal) throw SettingsWriteInterrupted("RAVELMOOR.INI");
    });
    EXPECT_EQ(handed, "/music/castle.mid");
    ASSERT_EQ(window.shown.size(), run.shows ? 1u : 0u);
    if (run.shows) {
        EXPECT_EQ(window.shown[0].speedPosition, 19);
        EXPECT_EQ(window.shown[0].musicFileText, "/music/castle.mid");
    }
    EXPECT_EQ(window.reported, run.reports
                                   ? std::vector<std::string>{"Unable to write to RAVELMOOR.INI"}
                                   : std::vector<std::string>{});
}

// An exception does not stop the changed values from being shown; only a closed window does. An
// error is reported even then, as ClosesThenRefused shows. The names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Endings, RunSetupHandlerTest,
    ::testing::Values(HandlerCase{"Returns", false, Ending::Returns, true, false},
                      HandlerCase{"RefusedWrite", false, Ending::RefusedWrite, true, true},
                      HandlerCase{"QuitSignal", false, Ending::QuitSignal, true, false},
                      HandlerCase{"ClosesAndReturns", true, Ending::Returns, false, false},
                      HandlerCase{"ClosesThenRefused", true, Ending::RefusedWrite, false, true}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) { return info.param.name; });

struct FolderCase {
    std::string path;
    std::string separators;
    std::string folder;
};

class FolderPartTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderPartTest, KeepsEverythingUpToAndIncludingTheLastSeparator) {
    EXPECT_EQ(FolderPart(GetParam().path, GetParam().separators), GetParam().folder);
}

// Any character of the separator set can end the folder. With "\\:/" the colon counts, so
// "C:castle.mid" gives "C:", while with "/" alone colons and backslashes are ordinary characters.
// Passing the set in lets the drive-letter cases run on every system.
INSTANTIATE_TEST_SUITE_P(
    Paths, FolderPartTest,
    ::testing::Values(FolderCase{"/music/castle.mid", "/", "/music/"},
                      FolderCase{"/a/b/c/owl.wav", "/", "/a/b/c/"},
                      FolderCase{"/owl.wav", "/", "/"}, FolderCase{"owl.wav", "/", ""},
                      FolderCase{"", "/", ""}, FolderCase{"/music/", "/", "/music/"},
                      FolderCase{"/odd:name\\x/owl.mid", "/", "/odd:name\\x/"},
                      FolderCase{"C:\\Music\\castle.mid", "\\:/", "C:\\Music\\"},
                      FolderCase{"C:castle.mid", "\\:/", "C:"},
                      FolderCase{"\\\\server\\share\\owl.wav", "\\:/", "\\\\server\\share\\"},
                      FolderCase{"D:\\odd:name.mid", "\\:/", "D:\\odd:"}));

// Colons and backslashes are legal in file names outside Windows, so there "/music/a\\b.mid" lies
// in "/music/" and not in a folder named "a".
TEST(FolderPart, TheDefaultSeparatorsAreThisSystemsOwn) {
#if defined(_WIN32)
    EXPECT_EQ(FolderPart("C:\\Music\\castle.mid"), "C:\\Music\\");
    EXPECT_EQ(FolderPart("C:castle.mid"), "C:");
    EXPECT_EQ(FolderPart("C:/Music/castle.mid"), "C:/Music/");
#else
    EXPECT_EQ(FolderPart("/music/a:b/castle.mid"), "/music/a:b/");
    EXPECT_EQ(FolderPart("/music/a\\b.mid"), "/music/");
#endif
}

TEST_F(SetupLogicTest, TheStartFolderOfAFileOfThisSystemIsItsOwnFolder) {
#if defined(_WIN32)
    const std::string file = "D:\\Music\\Old\\castle.mid";
    const std::string folder = "D:\\Music\\Old\\";
#else
    const std::string file = "/music/old:new\\castle.mid";
    const std::string folder = "/music/";
#endif
    Write("[MUSIC]\nFILE=" + file + "\n");
    existing_ = {folder};
    SetupValues c = Created();
    // The picker returns the file already named, so one folder is expected twice: as the start
    // folder and as the stored PATH.
    logic_.ChooseMusicFile(c, Picker(file));
    EXPECT_EQ(pickerFolders_, std::vector<std::string>{folder});
    EXPECT_EQ(File().ReadString(names::kMusic, names::kPath, ""), folder);
}

TEST(FolderExistsOnDisk, TellsFoldersFromFilesAndFromNothing) {
    TempFolder folder;
    WriteWholeFile(folder.path() / "file.mid", "x");
    EXPECT_TRUE(FolderExistsOnDisk(folder.path().string()));
    // FolderPart leaves the separator on the end, so folders reach this check in that form and
    // must still be found.
    EXPECT_TRUE(FolderExistsOnDisk(folder.path().string() + "/"));
    EXPECT_FALSE(FolderExistsOnDisk((folder.path() / "file.mid").string()));
    EXPECT_FALSE(FolderExistsOnDisk((folder.path() / "nothing").string()));
    EXPECT_FALSE(FolderExistsOnDisk(""));
}

TEST(ClampSpeedPosition, HoldsPositionsInsideTheBarsRange) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied.
    EXPECT_EQ(ClampSpeedPosition(-2147483647 - 1), 1);
    EXPECT_EQ(ClampSpeedPosition(0), 1);
    EXPECT_EQ(ClampSpeedPosition(13), 13);
    EXPECT_EQ(ClampSpeedPosition(26), 25);
    EXPECT_EQ(ClampSpeedPosition(2147483647), 25);
}

}  // namespace
}  // namespace ravelmoor
