#include "platform/qt/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/quoted_argument.h"

namespace ravelmoor::qt {
namespace {

HostArguments Parse(std::vector<std::string_view> arguments) {
    return ParseHostArguments(arguments);
}

std::string Joined(const std::vector<std::string_view>& arguments) {
    std::string text;
    for (const std::string_view a : arguments) text += std::string(a) + ' ';
    return text;
}

TEST(HostOptions, EachSpellingAHostPasses) {
    struct Case {
        std::vector<std::string_view> arguments;
        bool root;
        std::string windowId;
        std::optional<std::int32_t> speed;
        std::optional<bool> music;
    };
    const Case cases[] = {
        {{"-root"}, true, "", std::nullopt, std::nullopt},
        {{"--root"}, true, "", std::nullopt, std::nullopt},
        {{"-window-id", "0x1200007"}, false, "0x1200007", std::nullopt, std::nullopt},
        {{"--window-id", "18874375"}, false, "18874375", std::nullopt, std::nullopt},
        {{"--root", "--speed", "25", "--music"}, true, "", 25, true},
        {{"-speed", "1", "-music", "-root"}, true, "", 1, true},
        {{"--music", "--window-id", "7", "--speed", "-3"}, false, "7", -3, true},
        {{"--root", "--no-music"}, true, "", std::nullopt, false},
        {{"-no-music", "-window-id", "0x5"}, false, "0x5", std::nullopt, false},
        // the last of --music and --no-music counts
        {{"--root", "--music", "--no-music"}, true, "", std::nullopt, false},
        {{"--root", "--no-music", "--music"}, true, "", std::nullopt, true},
        // XScreenSaver's settings preview: the saver's command with the
        // preview's window added; the named window wins, either way round
        {{"--root", "--window-id", "0x3e00004"}, false, "0x3e00004", std::nullopt, std::nullopt},
        {{"-root", "--speed", "10", "-window-id", "0x3e00004"},
         false,
         "0x3e00004",
         10,
         std::nullopt},
        {{"--window-id", "0x3e00004", "--root", "--no-music"},
         false,
         "0x3e00004",
         std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        const HostArguments parsed = Parse(c.arguments);
        ASSERT_TRUE(parsed.options.has_value()) << Joined(c.arguments) << ": " << parsed.error;
        EXPECT_TRUE(parsed.error.empty());
        EXPECT_EQ(parsed.options->root, c.root) << Joined(c.arguments);
        EXPECT_EQ(parsed.options->windowId, c.windowId) << Joined(c.arguments);
        EXPECT_EQ(parsed.options->speed, c.speed) << Joined(c.arguments);
        EXPECT_EQ(parsed.options->music, c.music) << Joined(c.arguments);
    }
}

// The command line rule: what is no switch does nothing, so a call without
// a host window, words, switch-like arguments and other programs' options
// are left to the switches, which open nothing for them.
TEST(HostOptions, WithoutAWindowTheArgumentsAreLeftToTheSwitches) {
    for (const auto& arguments : std::vector<std::vector<std::string_view>>{{},
                                                                            {"/s"},
                                                                            {"/c", "3"},
                                                                            {"root"},
                                                                            {"/root"},
                                                                            {"window-id"},
                                                                            {"-"},
                                                                            {"--"},
                                                                            {"-s"},
                                                                            {"-window"},
                                                                            {"--geometry=640x480"},
                                                                            {"/p", "1234"},
                                                                            {"/s", "--speed", "3"},
                                                                            {"/c", "-no-music"}}) {
        const HostArguments parsed = Parse(arguments);
        EXPECT_FALSE(parsed.options.has_value()) << Joined(arguments);
        EXPECT_TRUE(parsed.error.empty()) << Joined(arguments) << ": " << parsed.error;
    }
}

// A host window's own options without one, or a switch, would end the
// program at once without a word.
TEST(HostOptions, TheirOptionsWithoutAWindowAreRefused) {
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"--speed", "5"}, "--speed N works only in a host's window, with -root or -window-id"},
        {{"-speed", "5"}, "--speed N works only in a host's window, with -root or -window-id"},
        {{"--music"}, "--music works only in a host's window, with -root or -window-id"},
        {{"--no-music"}, "--no-music works only in a host's window, with -root or -window-id"},
    };
    for (const auto& [arguments, error] : cases) {
        const HostArguments parsed = Parse(arguments);
        EXPECT_FALSE(parsed.options.has_value()) << Joined(arguments);
        EXPECT_EQ(parsed.error, error) << Joined(arguments);
    }
}

// An option spelt not quite right would otherwise end the program at once
// without a word, since it names no window: with a window or without, it
// is refused with the option it resembles.
TEST(HostOptions, NearMissesAreRefusedWithTheOptionTheyResemble) {
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"--root=1"}, "unknown option '--root=1'; did you mean --root?"},
        {{"---root"}, "unknown option '---root'; did you mean --root?"},
        {{"-Root"}, "unknown option '-Root'; did you mean --root?"},
        {{"-windowid", "0x5"}, "unknown option '-windowid'; did you mean --window-id ID?"},
        {{"--window_id", "0x5"}, "unknown option '--window_id'; did you mean --window-id ID?"},
        {{"--window-id=0x5"}, "unknown option '--window-id=0x5'; did you mean --window-id ID?"},
        {{"--root", "--speed=5"}, "unknown option '--speed=5'; did you mean --speed N?"},
        {{"--root", "-MUSIC"}, "unknown option '-MUSIC'; did you mean --music?"},
        {{"--root", "--nomusic"}, "unknown option '--nomusic'; did you mean --no-music?"},
        {{"/s", "--root=1"}, "unknown option '--root=1'; did you mean --root?"},
        {{"--root=\n"}, "unknown option '--root=\\n'; did you mean --root?"},
    };
    for (const auto& [arguments, error] : cases) {
        const HostArguments parsed = Parse(arguments);
        EXPECT_FALSE(parsed.options.has_value()) << error;
        EXPECT_EQ(parsed.error, error);
    }
}

TEST(HostOptions, AnythingElseBesideAWindowIsRefusedWithTheReason) {
    const std::string longValue(300, '9');
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"-root", "/s"}, "unknown option in a host's window: '/s'"},
        {{"-root", "--speed"}, "--speed needs a value"},
        {{"-window-id"}, "-window-id needs a value"},
        {{"-root", "--speed", "ten"}, "the speed is no whole number: 'ten'"},
        {{"-root", "--speed", "99999999999"}, "the speed is no whole number: '99999999999'"},
        {{"-root", "--speed", "1\n2"}, "the speed is no whole number: '1\\n2'"},
        {{"-root", "--speed", longValue},
         "the speed is no whole number: '" + std::string(64, '9') + "'... (300 bytes)"},
        {{"-root", "fast\x1b[2J"}, "unknown option in a host's window: 'fast\\x1b[2J'"},
    };
    for (const auto& [arguments, error] : cases) {
        const HostArguments parsed = Parse(arguments);
        EXPECT_FALSE(parsed.options.has_value()) << error;
        EXPECT_EQ(parsed.error, error);
    }
}

// --help is made from the option table the parser reads: each option in
// both spellings with its value, and each one that --help names parses.
TEST(HostOptions, HelpNamesEveryOptionOfTheTableAndEachParses) {
    const std::string help = HostOptionsHelp();
    ASSERT_EQ(HostOptionTable().size(), 5u);
    for (const HostOption& option : HostOptionTable()) {
        const std::string name(option.name);
        std::string names = "-" + name + ", --" + name;
        if (!option.value.empty()) names += " " + std::string(option.value);
        EXPECT_NE(help.find("  " + names), std::string::npos) << names << " in\n" << help;
        EXPECT_FALSE(option.help.empty()) << name;

        const std::string dashed = "--" + name;
        std::vector<std::string_view> arguments = {"--root", dashed};
        if (!option.value.empty()) arguments.push_back("7");
        const HostArguments parsed = Parse(arguments);
        EXPECT_TRUE(parsed.options.has_value()) << name << ": " << parsed.error;
    }
    // Every line but the options' first ones starts at the description column.
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = help.substr(start, end - start);
        EXPECT_LE(line.size(), 80u) << line;
        if (!line.starts_with("  -")) {
            EXPECT_EQ(line.find_first_not_of(' '), 27u) << line;
        }
    }
    EXPECT_EQ(start, help.size()) << "the last line ends with a line break";
}

TEST(HostOptions, WindowIdsInHexOrDecimalWithinThirtyTwoBits) {
    const std::pair<std::string_view, std::optional<std::uint32_t>> cases[] = {
        {"0x1200007", 0x1200007u},     {"0X1a", 0x1au},
        {"18874375", 18874375u},       {"4294967295", 4294967295u},
        {"0xffffffff", 0xffffffffu},   {"4294967296", std::nullopt},
        {"0x100000000", std::nullopt}, {"0", std::nullopt},
        {"0x0", std::nullopt},         {"", std::nullopt},
        {"0x", std::nullopt},          {"12ab", std::nullopt},
        {"-5", std::nullopt},          {" 5", std::nullopt},
        {"0x-5", std::nullopt},
    };
    for (const auto& [text, id] : cases) EXPECT_EQ(ParseWindowId(text), id) << text;
}

// An argument in an error message: one line, at most 64 characters of it,
// and nothing a terminal would act on.
TEST(QuotedArgument, OneShortLineWhateverTheArgumentHolds) {
    const std::string utf8Cut = std::string(63, 'a') + "\xc3\xa9" + "bc";  // é as character 64
    const std::pair<std::string, std::string> cases[] = {
        {"0x1200007", "'0x1200007'"},
        {"", "''"},
        {"two\nlines", "'two\\nlines'"},
        {"tab\there\r", "'tab\\there\\r'"},
        {"it's", "'it\\'s'"},
        {"back\\slash", "'back\\\\slash'"},
        {"\x1b]0;title\x07", "'\\x1b]0;title\\x07'"},
        {"del\x7f", "'del\\x7f'"},
        {std::string("nul\0byte", 8), "'nul\\x00byte'"},
        {"ch\xc3\xa2teau \xe2\x80\x94 moor", "'ch\xc3\xa2teau \xe2\x80\x94 moor'"},  // UTF-8 kept
        {"bad\xff", "'bad\\xff'"},
        {"overlong\xc0\xaf", "'overlong\\xc0\\xaf'"},
        {"surrogate\xed\xa0\x80", "'surrogate\\xed\\xa0\\x80'"},
        {"cut\xe2\x80", "'cut\\xe2\\x80'"},
        {std::string(64, 'x'), "'" + std::string(64, 'x') + "'"},
        {std::string(65, 'x'), "'" + std::string(64, 'x') + "'... (65 bytes)"},
        {std::string(100000, '7'), "'" + std::string(64, '7') + "'... (100000 bytes)"},
        {utf8Cut, "'" + std::string(63, 'a') + "\xc3\xa9'... (67 bytes)"},
        {std::string(70, '\n'), "'" +
                                    [] {
                                        std::string s;
                                        for (int i = 0; i < 64; ++i) s += "\\n";
                                        return s;
                                    }() +
                                    "'... (70 bytes)"},
    };
    for (const auto& [text, quoted] : cases) {
        EXPECT_EQ(QuoteArgument(text), quoted) << quoted;
        EXPECT_EQ(QuoteArgument(text).find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace ravelmoor::qt
