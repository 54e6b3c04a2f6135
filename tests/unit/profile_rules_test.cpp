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
    EXPECT_EQ(ParseProfileInt(GetParam().text, 10), GetParam().expected) << GetParam().text;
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
    EXPECT_TRUE(ParseProfileBool("1", false));
    EXPECT_TRUE(ParseProfileBool("2", false));
    EXPECT_TRUE(ParseProfileBool("-1", false));
    EXPECT_TRUE(ParseProfileBool("0x10", false));
    EXPECT_FALSE(ParseProfileBool("0", true));
    EXPECT_FALSE(ParseProfileBool("yes", false));
    EXPECT_TRUE(ParseProfileBool("true", true));
    EXPECT_FALSE(ParseProfileBool("", false));
}

TEST(ProfileValue, BlanksAndOnePairOfMatchingQuotesGo) {
    EXPECT_EQ(UnquoteProfileValue("  plain  "), "plain");
    EXPECT_EQ(UnquoteProfileValue("\"quoted value\""), "quoted value");
    EXPECT_EQ(UnquoteProfileValue("'single'"), "single");
    EXPECT_EQ(UnquoteProfileValue("\"mixed'"), "\"mixed'");
    EXPECT_EQ(UnquoteProfileValue("\""), "\"");
    EXPECT_EQ(UnquoteProfileValue("\"\"x\"\""), "\"x\"");
}

}  // namespace
}  // namespace ravelmoor
