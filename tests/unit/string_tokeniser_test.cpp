#include "text/string_tokeniser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelmoor {
namespace {

std::vector<std::string> AllTokens(const std::string& text, bool keep) {
    StringTokeniser t(text, keep);
    std::vector<std::string> tokens;
    while (t.HasMoreTokens()) tokens.push_back(t.NextToken());
    return tokens;
}

struct TokenCase {
    std::string text;
    bool keep;
    std::vector<std::string> expected;
};

class TokeniserCases : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokeniserCases, CutsAtEachDelimiter) {
    EXPECT_EQ(AllTokens(GetParam().text, GetParam().keep), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TokeniserCases,
    ::testing::Values(
        TokenCase{"", false, {}},
        TokenCase{"alone", false, {"alone"}},
        TokenCase{"alone", true, {"alone"}},
        TokenCase{"a, b.", false, {"a", "", "b"}},
        TokenCase{"a, b.", true, {"a,", " ", "b."}},
        TokenCase{" lead", false, {"", "lead"}},
        TokenCase{" lead", true, {" ", "lead"}},
        TokenCase{"two  blanks", true, {"two ", " ", "blanks"}},
        TokenCase{"end;", true, {"end;"}},
        TokenCase{"x;y.z,w v", false, {"x", "y", "z", "w", "v"}},
        // Hyphens, quotes, apostrophes, marks and line ends never cut.
        TokenCase{"\"don't-stop!?\"\n", true, {"\"don't-stop!?\"\n"}}));

TEST(StringTokeniser, EmptyTextGivesEmptyTokenAndStaysEmpty) {
    StringTokeniser t("");
    EXPECT_FALSE(t.HasMoreTokens());
    EXPECT_EQ(t.NextToken(), "");
    EXPECT_EQ(t.Remaining(), "");
    EXPECT_EQ(t.Delimiters(), " .,;");
    EXPECT_FALSE(t.KeepsDelimiter());
}

TEST(StringTokeniser, KeptDelimitersJoinBackToTheTextAndNoTokenIsEmpty) {
    const std::string text =
        "\"Fair is foul, and foul is fair:  hover through the fog and filthy air.\" ;;, end";
    std::string joined;
    for (const auto& token : AllTokens(text, true)) {
        EXPECT_FALSE(token.empty());
        joined += token;
    }
    EXPECT_EQ(joined, text);
}

TEST(StringTokeniser, ConsumesTheTextAsItGoes) {
    StringTokeniser t("one two");
    EXPECT_EQ(t.NextToken(), "one");
    EXPECT_EQ(t.Remaining(), "two");
    EXPECT_EQ(t.NextToken(), "two");
    EXPECT_FALSE(t.HasMoreTokens());
}

}  // namespace
}  // namespace ravelmoor
