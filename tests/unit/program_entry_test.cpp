#include "app/program_entry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace ravelmoor
