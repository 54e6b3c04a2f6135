#include "dialogs/error_box_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ravelmoor {
namespace {

struct ErrorTextCase {
    std::string message;
    std::string shown;
};

class ErrorBoxTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorBoxTextTest, AddsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    ::testing::Values(ErrorTextCase{"Unable to write to /home/u/.config/ravelmoor/RAVELMOOR.INI",
                                    "Unable to write to /home/u/.config/ravelmoor/RAVELMOOR.INI."},
                      ErrorTextCase{"Unable to write to RAVELMOOR.INI.",
                                    "Unable to write to RAVELMOOR.INI."},
                      ErrorTextCase{"Stop!", "Stop!"},
                      ErrorTextCase{"ends in a blank ", "ends in a blank "},
                      ErrorTextCase{"a list,", "a list,"}, ErrorTextCase{"a folder/", "a folder/."},
                      ErrorTextCase{"caf\xC3\xA9", "caf\xC3\xA9."}, ErrorTextCase{"", ""}));

}  // namespace
}  // namespace ravelmoor
