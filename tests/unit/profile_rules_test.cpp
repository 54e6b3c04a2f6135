#include "settings/profile_rules.h"

#include <gtest/gtest.h>

namespace ravelmoor {
namespace {

struct IntCase {
    const char* text;
    std::int32_t expected;
};

class ProfileInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ProfileInt, ReadsByTheProfileRule) {
    EXPECT_EQ(parseProfileInt(GetParam().text, 10), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ProfileInt,
    ::testing::Values(
        // Every form of twelve reads 12.
        IntCase{"12", 12}, IntCase{"+12", 12}, IntCase{"$0C", 12}, IntCase{"0x0C", 12},
        IntCase{"x0c", 12}, IntCase{"X0C", 12}, IntCase{"0X0c", 12}, IntCase{"  \t12", 12},
        IntCase{"-12", -12}, IntCase{"0", 0}, IntCase{"-0", 0}, IntCase{"007", 7},
        // Limits of the signed 32-bit range.
        IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483647 - 1},
        IntCase{"2147483648", 10}, IntCase{"-2147483649", 10}, IntCase{"3000000000", 10},
        IntCase{"99999999999999999999", 10},
        // Hexadecimal: at most eight significant digits, top bit negative.
        IntCase{"0xFFFFFFFF", -1}, IntCase{"$80000000", -2147483647 - 1},
        IntCase{"0x000000000010", 16}, IntCase{"0x100000000", 10},
        // Anything else gives the default.
        IntCase{"", 10}, IntCase{"   ", 10}, IntCase{"abc", 10}, IntCase{"12abc", 10},
        IntCase{"12 ", 10}, IntCase{"+", 10}, IntCase{"-", 10}, IntCase{"0x", 10},
        IntCase{"$", 10}, IntCase{"-0x0C", 10}, IntCase{"+$0C", 10}, IntCase{"0xG", 10},
        IntCase{"1.5", 10}, IntCase{"yes", 10}));

TEST(ProfileBool, NonZeroIsTrueAndWordsGiveTheDefault) {
    EXPECT_TRUE(parseProfileBool("1", false));
    EXPECT_TRUE(parseProfileBool("2", false));
    EXPECT_TRUE(parseProfileBool("-1", false));
    EXPECT_TRUE(parseProfileBool("0x10", false));
    EXPECT_FALSE(parseProfileBool("0", true));
    EXPECT_FALSE(parseProfileBool("yes", false));
    EXPECT_TRUE(parseProfileBool("true", true));
    EXPECT_FALSE(parseProfileBool("", false));
}

TEST(ProfileValue, BlanksAndOnePairOfMatchingQuotesGo) {
    EXPECT_EQ(unquoteProfileValue("  plain  "), "plain");
    EXPECT_EQ(unquoteProfileValue("\"quoted value\""), "quoted value");
    EXPECT_EQ(unquoteProfileValue("'single'"), "single");
    EXPECT_EQ(unquoteProfileValue("\"mixed'"), "\"mixed'");
    EXPECT_EQ(unquoteProfileValue("\""), "\"");
    EXPECT_EQ(unquoteProfileValue("\"\"x\"\""), "\"x\"");
}

}  // namespace
}  // namespace ravelmoor
