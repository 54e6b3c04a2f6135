// The density the X11 show takes the caption's points at: the desktop's
// font density from the X resources, times the scale a user gives Qt.
#include "platform/x11/screen_density.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ravelmoor::x11 {
namespace {

TEST(CaptionDotsPerInch, TheResourcesDensityTimesTheUsersScale) {
    struct Case {
        const char* resources;  // null: the root window has none
        const char* scale;      // null: QT_SCALE_FACTOR unset
        double dpi;
    };
    const Case cases[] = {
        {nullptr, nullptr, 96},
        {"", nullptr, 96},
        {"Xft.dpi:\t192\n", nullptr, 192},
        {"Xcursor.size:\t24\nXft.dpi:  144\nXft.antialias:\t1\n", nullptr, 144},
        {"Xft.dpi:\t120", nullptr, 120},  // the last line without its end
        {"Xft.dpi:\t96.5\n", nullptr, 96.5},
        {nullptr, "2", 192},
        {"Xft.dpi:\t144\n", "2", 288},
        {nullptr, "1.5", 144},
        // What is not a density counts for nothing.
        {"Xft.dpi:\tlarge\n", nullptr, 96},
        {"Xft.dpi:\t0\n", nullptr, 96},
        {"Xft.dpi:\t-120\n", nullptr, 96},
        {"xft.dpi:\t192\nMy.Xft.dpi:\t192\n", nullptr, 96},
        {nullptr, "0", 96},
        {nullptr, "-2", 96},
        {nullptr, "twice", 96},
        {nullptr, "", 96},
    };
    for (const Case& c : cases) {
        const int length = c.resources ? static_cast<int>(std::strlen(c.resources)) : 0;
        EXPECT_DOUBLE_EQ(CaptionDotsPerInch(c.resources, length, c.scale), c.dpi)
            << "resources '" << (c.resources ? c.resources : "(none)") << "', QT_SCALE_FACTOR '"
            << (c.scale ? c.scale : "(unset)") << "'";
    }
}

TEST(CaptionDotsPerInch, ReadsNoFurtherThanThePropertysLength) {
    // The property's value is not ended by a zero: what lies after it is
    // not the resources'.
    const char memory[] = "Xft.dpi:\t96\nXft.dpi:\t192\n";
    EXPECT_DOUBLE_EQ(CaptionDotsPerInch(memory, 12, nullptr), 96);
    EXPECT_DOUBLE_EQ(CaptionDotsPerInch(memory, static_cast<int>(sizeof memory - 1), nullptr), 192);
}

}  // namespace
}  // namespace ravelmoor::x11
