/*
 * Tests what becomes of Qt's messages while the platform starts, after it, and when one is fatal.
 * The handler under test passes messages on to Record, which collects them in shown; a
 * QtStartMessages holds them back while it lives. The death test runs FatalWhileRunning in a child
 * process, then reads the settings file from the parent to see that the running flag was cleared.
 */
#include "platform/qt/fatal_message_exit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/running_flag_at_exit.h"
#include "settings/settings_file.h"

namespace ravelmoor::qt {
namespace {

std::vector<std::string> shown;

// Stands where Qt's own handler would, behind the one under test.
void Record(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // A plain qWarning("first") becomes default|first; a null category is replaced by an empty
    // one, since a std::string cannot be made from a null pointer.
    shown.push_back(std::string(context.category ? context.category : "") + "|" +
                    message.toStdString());
}

// The handler under test, in front of Record, once for the whole program.
void InstallOverRecord() {
    // Record must be installed first, so that the handler under test finds it as the one to pass
    // messages to. The static runs this once per process, while the clear below runs on each call.
    static const bool installed = [] {
        qInstallMessageHandler(Record);
        EndQtFatalsCleanly();
        return true;
    }();
    (void)installed;
    shown.clear();
}

TEST(FatalMessageExit, MessagesOfAStartThatWorkedAreShownAsTheyCameAfterIt) {
    InstallOverRecord();
    {
        QtStartMessages held("xcb");
        qWarning("first");
        qInfo("second");
        EXPECT_TRUE(shown.empty()) << "shown while the platform started";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"default|first", "default|second"}));
    qWarning("after");
    EXPECT_EQ(shown.back(), "default|after") << "held after the start";
}

TEST(FatalMessageExit, LinesAreCutAtTheirFirstBreakAndTheirLength) {
    const std::string twoHundred(200, 'a');
    const std::string longUtf8 = std::string(199, 'a') + "\xc3\xa9" + "tail";
    const std::pair<std::string, std::string> cases[] = {
        {"could not connect to display :1", "could not connect to display :1"},
        {"first line\n\nAvailable platform plugins are: xcb", "first line"},
        {twoHundred, twoHundred},
        {twoHundred + "b", twoHundred + "..."},
        // 199 bytes and a two-byte letter across the limit: the letter goes whole.
        {longUtf8, std::string(199, 'a') + "..."},
    };
    for (const auto& [message, line] : cases) EXPECT_EQ(FatalLine(message), line) << message;
}

#if GTEST_HAS_DEATH_TEST
// In a child: the flag set as the entry sets it, then Qt's fatal message.
[[noreturn]] void FatalWhileRunning(const std::filesystem::path& file, bool starting) {
    InstallOverRecord();
    SettingsFile(file).WriteBool("COMMON", "IS_RUNNING", true);
    ArmRunningFlagAtExit(file);
    // Declared outside the if so that the messages are still held when qFatal comes.
    std::optional<QtStartMessages> held;
    if (starting) {
        held.emplace("xcb");
        qWarning("could not connect to display :7");
        qWarning("Could not load the Qt platform plugin \"xcb\"");
    }
    qFatal("This application failed to start\n\nAvailable platform plugins are: xcb");
    // Reached only if qFatal returned; 100 is not the expected code 1, so the test would fail.
    std::exit(100);
}

TEST(FatalMessageExitDeathTest, AFatalMessageEndsWithOneLineCodeOneAndTheFlagClear) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ravelmoor-fatal-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    const std::filesystem::path file = folder / "RAVELMOOR.INI";
    // The anchors tie the pattern to the child's whole error output, so one more line would fail
    // it. The cause named is the first held warning, not qFatal's own text.
    EXPECT_EXIT(FatalWhileRunning(file, true), ::testing::ExitedWithCode(1),
                "^ravelmoor: Qt could not start its xcb platform: could not connect to display "
                ":7\n$");
    EXPECT_FALSE(SettingsFile(file).ReadBool("COMMON", "IS_RUNNING", true));
    EXPECT_EXIT(FatalWhileRunning(file, false), ::testing::ExitedWithCode(1),
                "^ravelmoor: Qt stopped the program: This application failed to start\n$");
    EXPECT_FALSE(SettingsFile(file).ReadBool("COMMON", "IS_RUNNING", true));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
#endif

}  // namespace
}  // namespace ravelmoor::qt
