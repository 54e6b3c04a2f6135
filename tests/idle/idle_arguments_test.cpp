#include "platform/idle/idle_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelmoor::idle {
namespace {

TEST(IdleArguments, ReadsTheIdleTimeOrRefusesIt) {
    struct Case {
        std::vector<std::string_view> arguments;
        bool asked;
        std::uint32_t seconds;
        std::string errorHas;  // empty: no error
    };
    const Case cases[] = {
        {{}, false, kDefaultIdleSeconds, ""},
        {{"/s"}, false, kDefaultIdleSeconds, ""},
        {{"--idle"}, true, 600, ""},
        {{"--idle", "3"}, true, 3, ""},
        {{"--idle", "4294967"}, true, 4294967, ""},
        {{"--idle", "0"}, true, 600, "no whole number of seconds from 1 to 4294967: 0"},
        {{"--idle", "4294968"}, true, 600, "4294968"},
        {{"--idle", "-5"}, true, 600, "-5"},
        {{"--idle", "+5"}, true, 600, "+5"},
        {{"--idle", "5s"}, true, 600, "5s"},
        {{"--idle", "/s"}, true, 600, "takes nothing but the idle time in seconds, not /s"},
        {{"/c", "--idle"}, true, 600, "not /c"},
        {{"--idle", "3", "5"}, true, 3, "not 5"},
        {{"--idle", "--idle"}, true, 600, "more than once"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string_view a : c.arguments) joined += std::string(a) + ' ';
        const IdleRequest request = ParseIdleRequest(c.arguments);
        EXPECT_EQ(request.asked, c.asked) << joined;
        if (c.errorHas.empty()) {
            EXPECT_EQ(request.error, "") << joined;
            EXPECT_EQ(request.seconds, c.seconds) << joined;
        } else {
            EXPECT_NE(request.error.find(c.errorHas), std::string::npos)
                << joined << ": " << request.error;
        }
    }
}

TEST(IdleArguments, SecondsAreDecimalDigitsOnly) {
    EXPECT_EQ(ParseIdleSeconds("1"), 1u);
    EXPECT_EQ(ParseIdleSeconds("0600"), 600u);
    for (const std::string_view bad : {"", " 1", "1 ", "0x10", "1e3", "99999999", "٣"}) {
        EXPECT_FALSE(ParseIdleSeconds(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace ravelmoor::idle
