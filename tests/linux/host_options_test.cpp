#include "platform/qt/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelmoor::qt {
namespace {

HostArguments Parse(std::vector<std::string_view> arguments) {
    return ParseHostArguments(arguments);
}

TEST(HostOptions, EachSpellingAHostPasses) {
    struct Case {
        std::vector<std::string_view> arguments;
        bool root;
        std::string windowId;
        std::optional<std::int32_t> speed;
        bool music;
    };
    const Case cases[] = {
        {{"-root"}, true, "", std::nullopt, false},
        {{"--root"}, true, "", std::nullopt, false},
        {{"-window-id", "0x1200007"}, false, "0x1200007", std::nullopt, false},
        {{"--window-id", "18874375"}, false, "18874375", std::nullopt, false},
        {{"--root", "--speed", "25", "--music"}, true, "", 25, true},
        {{"-speed", "1", "-music", "-root"}, true, "", 1, true},
        {{"--music", "--window-id", "7", "--speed", "-3"}, false, "7", -3, true},
    };
    for (const Case& c : cases) {
        const HostArguments parsed = Parse(c.arguments);
        ASSERT_TRUE(parsed.options.has_value()) << c.arguments[0] << ": " << parsed.error;
        EXPECT_TRUE(parsed.error.empty());
        EXPECT_EQ(parsed.options->root, c.root) << c.arguments[0];
        EXPECT_EQ(parsed.options->windowId, c.windowId) << c.arguments[0];
        EXPECT_EQ(parsed.options->speed, c.speed) << c.arguments[0];
        EXPECT_EQ(parsed.options->music, c.music) << c.arguments[0];
    }
}

TEST(HostOptions, WithoutAWindowTheArgumentsAreLeftToTheSwitches) {
    for (const auto& arguments : std::vector<std::vector<std::string_view>>{
             {}, {"/s"}, {"/c", "--speed", "3"}, {"--music"}, {"root"}, {"/root"}, {"---root"}}) {
        const HostArguments parsed = Parse(arguments);
        EXPECT_FALSE(parsed.options.has_value());
        EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    }
}

TEST(HostOptions, AnythingElseBesideAWindowIsRefusedWithTheReason) {
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{"-root", "/s"}, "unknown option in a host's window: '/s'"},
        {{"-root", "--speed"}, "--speed needs a value"},
        {{"-window-id"}, "-window-id needs a value"},
        {{"-root", "--speed", "ten"}, "the speed is no whole number: 'ten'"},
        {{"-root", "--speed", "99999999999"}, "the speed is no whole number: '99999999999'"},
        {{"-root", "-window-id", "5"}, "give either -root or -window-id, not both"},
    };
    for (const auto& [arguments, error] : cases) {
        const HostArguments parsed = Parse(arguments);
        EXPECT_FALSE(parsed.options.has_value()) << error;
        EXPECT_EQ(parsed.error, error);
    }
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

}  // namespace
}  // namespace ravelmoor::qt
