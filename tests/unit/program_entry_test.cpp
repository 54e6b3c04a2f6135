#include "app/program_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/running_flag_at_exit.h"
#include "settings/settings_error.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace ravelmoor {
namespace {

struct ArgumentCase {
    std::vector<std::string_view> args;
    bool show;
    bool setup;
};

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, FirstTwoCharactersCountWithLettersFolded) {
    const RunModes m = ExamineArguments(GetParam().args);
    EXPECT_EQ(m.show, GetParam().show);
    EXPECT_EQ(m.setup, GetParam().setup);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Arguments,
    ::testing::Values(ArgumentCase{{}, false, false}, ArgumentCase{{"/s"}, true, false},
                      ArgumentCase{{"/S"}, true, false}, ArgumentCase{{"/screen"}, true, false},
                      ArgumentCase{{"/c"}, false, true}, ArgumentCase{{"/c:5678"}, false, true},
                      ArgumentCase{{"/C", "1234"}, false, true},
                      ArgumentCase{{"/p", "1234"}, false, false}, ArgumentCase{{"/a"}, false, false},
                      ArgumentCase{{"-s"}, false, false}, ArgumentCase{{"/"}, false, false},
                      ArgumentCase{{"s"}, false, false}, ArgumentCase{{"x", "/s", "/c"}, true, true},
                      ArgumentCase{{"/c", "/S"}, true, true}));

// Records what the entry asked of the platform, in order.
struct Recorder {
    std::vector<std::string> calls;
    RunModes modes;
    bool failSaver = false;
    SettingsFile* settings = nullptr;
    bool flagDuringLoop = false;

    EntryPlatform Platform() {
        EntryPlatform p;
        p.initialiseFramework = [this] { calls.push_back("init"); };
        p.examineArguments = [this] {
            calls.push_back("args");
            return modes;
        };
        p.createSaverWindow = [this] {
            calls.push_back("saver");
            if (failSaver) throw std::runtime_error("no display");
        };
        p.createSetupDialog = [this] { calls.push_back("setup"); };
        p.runMessageLoop = [this] {
            calls.push_back("loop");
            flagDuringLoop = settings->ReadBool("COMMON", "IS_RUNNING", false);
        };
        return p;
    }
};

struct RunModeRow {
    bool show;
    bool setup;
    bool runningBefore;
    std::vector<std::string> expected;
};

class RunModeTable : public ::testing::TestWithParam<RunModeRow> {};

TEST_P(RunModeTable, CreatesTheWindowsOfItsRowAndEndsWithTheFlagFalse) {
    testing::TempFolder dir;
    SettingsFile settings(dir.path() / "RAVELMOOR.INI");
    if (GetParam().runningBefore) settings.WriteBool("COMMON", "IS_RUNNING", true);
    Recorder r;
    r.modes = {GetParam().show, GetParam().setup};
    r.settings = &settings;
    RunProgram(settings, r.Platform());
    EXPECT_EQ(r.calls, GetParam().expected);
    if (GetParam().show || GetParam().setup) {
        EXPECT_EQ(r.flagDuringLoop, !GetParam().runningBefore);
    }
    EXPECT_FALSE(settings.ReadBool("COMMON", "IS_RUNNING", true));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunModeTable,
    ::testing::Values(
        RunModeRow{true, false, false, {"init", "args", "saver", "loop"}},
        RunModeRow{false, true, false, {"init", "args", "setup", "loop"}},
        RunModeRow{true, true, false, {"init", "args", "saver", "setup", "loop"}},
        RunModeRow{false, false, false, {"init", "args"}},
        // Another copy runs: nothing at all, whatever the switches.
        RunModeRow{true, false, true, {}}, RunModeRow{false, true, true, {}},
        RunModeRow{true, true, true, {}}));

TEST(ProgramEntry, FlagLeftTrueByACrashStopsExactlyOneStart) {
    testing::TempFolder dir;
    SettingsFile settings(dir.path() / "RAVELMOOR.INI");
    settings.WriteBool("COMMON", "IS_RUNNING", true);
    Recorder first;
    first.modes = {true, false};
    first.settings = &settings;
    RunProgram(settings, first.Platform());
    EXPECT_TRUE(first.calls.empty());
    Recorder second;
    second.modes = {true, false};
    second.settings = &settings;
    RunProgram(settings, second.Platform());
    EXPECT_EQ(second.calls, (std::vector<std::string>{"init", "args", "saver", "loop"}));
}

TEST(ProgramEntry, ErrorWhileCreatingAWindowStillClearsTheFlagAndTravelsOn) {
    testing::TempFolder dir;
    SettingsFile settings(dir.path() / "RAVELMOOR.INI");
    Recorder r;
    r.modes = {true, true};
    r.failSaver = true;
    r.settings = &settings;
    EXPECT_THROW(RunProgram(settings, r.Platform()), std::runtime_error);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"init", "args", "saver"}));
    EXPECT_FALSE(settings.ReadBool("COMMON", "IS_RUNNING", true));
}

TEST(ProgramEntry, UnwritableSettingsEndTheStartWithTheWriteError) {
    testing::TempFolder dir;
    std::ofstream(dir.path() / "file-not-folder") << "x";
    SettingsFile settings(dir.path() / "file-not-folder" / "RAVELMOOR.INI");
    Recorder r;
    r.modes = {true, false};
    r.settings = &settings;
    try {
        RunProgram(settings, r.Platform());
        FAIL() << "no error";
    } catch (const SettingsWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + settings.Path().string());
    }
    EXPECT_TRUE(r.calls.empty());
}

TEST(ProgramEntry, AFlagClearedOnTheToolkitsWayOutIsWrittenOnce) {
    testing::TempFolder dir;
    SettingsFile settings(dir.path() / "RAVELMOOR.INI");
    Recorder r;
    r.modes = {true, false};
    r.settings = &settings;
    EntryPlatform platform = r.Platform();
    bool cleared = false;
    bool clearedAgain = true;
    bool flagAfterClear = true;
    platform.runMessageLoop = [&] {
        cleared = ClearArmedRunningFlag();
        flagAfterClear = settings.ReadBool("COMMON", "IS_RUNNING", true);
        clearedAgain = ClearArmedRunningFlag();
    };
    RunProgram(settings, platform);
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(flagAfterClear);
    EXPECT_FALSE(clearedAgain) << "the flag was written twice";
    EXPECT_FALSE(ClearArmedRunningFlag()) << "still armed after the entry's own last write";
    EXPECT_FALSE(settings.ReadBool("COMMON", "IS_RUNNING", true));
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// A run whose message loop ends the program with exit(code), as Qt's X11
// platform does (exit(1)) when the X server goes away: no stack unwinds
// and RunProgram's last write never comes.
[[noreturn]] void RunAndExitInsideTheLoop(const std::filesystem::path& file, RunModes modes,
                                          int code) {
    SettingsFile settings(file);
    Recorder r;
    r.modes = modes;
    r.settings = &settings;
    EntryPlatform platform = r.Platform();
    platform.runMessageLoop = [&] {
        if (!settings.ReadBool("COMMON", "IS_RUNNING", false)) std::exit(100);
        std::exit(code);
    };
    RunProgram(settings, platform);
    std::exit(101);
}

// A run that ends normally, after which another copy sets the flag, and
// then the program ends with exit(code).
[[noreturn]] void RunThenExitAfterAnotherCopyStarted(const std::filesystem::path& file, int code) {
    SettingsFile settings(file);
    Recorder r;
    r.modes = {true, false};
    r.settings = &settings;
    RunProgram(settings, r.Platform());
    SettingsFile(file).WriteBool("COMMON", "IS_RUNNING", true);
    std::exit(code);
}

TEST(ProgramEntryDeathTest, ExitFromInsideTheMessageLoopStillClearsTheFlag) {
    testing::TempFolder dir;
    const std::filesystem::path file = dir.path() / "RAVELMOOR.INI";
    for (const RunModes modes : {RunModes{true, false}, RunModes{false, true}}) {
        EXPECT_EXIT(RunAndExitInsideTheLoop(file, modes, 1), ::testing::ExitedWithCode(1), "");
        EXPECT_FALSE(SettingsFile(file).ReadBool("COMMON", "IS_RUNNING", true))
            << "show " << modes.show << ", set-up " << modes.setup;
    }
}

// After the entry's own last write the flag is no longer this copy's: one
// started meanwhile may have set it, and an exit must leave it so.
TEST(ProgramEntryDeathTest, ExitAfterTheEntryEndedLeavesTheFlagAlone) {
    testing::TempFolder dir;
    const std::filesystem::path file = dir.path() / "RAVELMOOR.INI";
    EXPECT_EXIT(RunThenExitAfterAnotherCopyStarted(file, 0), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(SettingsFile(file).ReadBool("COMMON", "IS_RUNNING", false));
}
#endif

}  // namespace
}  // namespace ravelmoor
