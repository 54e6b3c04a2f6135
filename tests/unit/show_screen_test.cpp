#include "saver/show_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace ravelmoor {
namespace {

struct Case {
    const char* what;
    std::vector<ScreenPlace> screens;
    std::optional<std::size_t> chosen;
};

TEST(ChooseShowScreen, ThePrimaryOrElseTheScreenAtTheLayoutsTopLeftCorner) {
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"one", {{"A", 0, 0, 1920, 1080}}, 0},
        {"the primary wherever it lies",
         {{"A", 0, 0, 1920, 1080}, {"B", 1920, 0, 1024, 768, true}},
         1},
        {"the one holding (0, 0), though another lies left of it",
         {{"RIGHT", 0, 0, 1920, 1080}, {"LEFT", -1280, 0, 1280, 1024}},
         0},
        {"the origin inside, not at the corner",
         {{"A", 1000, 0, 800, 600}, {"B", -400, -300, 800, 600}},
         1},
        {"none at the origin: the leftmost", {{"A", 50, 0, 800, 600}, {"B", 10, 900, 800, 600}}, 1},
        {"stacked with the same left: the topmost",
         {{"LOW", 10, 600, 800, 600}, {"HIGH", 10, 5, 800, 600}},
         1},
        {"same place: the first name", {{"DP-2", 0, 0, 800, 600}, {"DP-1", 0, 0, 800, 600}}, 1},
        {"no size is never chosen", {{"GHOST", 0, 0, 0, 0}, {"REAL", 100, 0, 800, 600}}, 1},
        {"only screens of no size", {{"GHOST", 0, 0, 0, 600}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseShowScreen(c.screens), c.chosen);
    }
}

}  // namespace
}  // namespace ravelmoor
