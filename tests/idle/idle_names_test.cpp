/*
 * Tests which desktop names count as bringing a screen saver of their own, how a lock's name is
 * made from a display's, and that a display has one lock holder at a time. The first two compare
 * plain calls with expected values. The last takes locks with XDG_RUNTIME_DIR pointed at a folder
 * named after the process, then puts the environment back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/idle/screensaver_service.h"
#include "platform/idle/single_watcher_lock.h"

namespace ravelmoor::idle {
namespace {

// Names match as whole items of a colon-separated list, whatever their case: ubuntu:GNOME and kde
// count, GNOMEish does not.
TEST(ScreenSaverService, LeftToTheDesktopsThatOfferTheirOwn) {
    struct Case {
        std::string_view currentDesktop;
        bool offersItsOwn;
    };
    const Case cases[] = {
        {"GNOME", true},       {"ubuntu:GNOME", true}, {"KDE", true},
        {"XFCE", true},        {"MATE", true},         {"X-Cinnamon", true},
        {"LXQt", true},        {"Budgie:GNOME", true}, {"kde", true},
        {"", false},           {"i3", false},          {"sway", false},
        {"openbox", false},    {"GNOMEish", false},    {"Hyprland", false},
        {"i3:wlroots", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopOffersScreenSaver(c.currentDesktop), c.offersItsOwn) << c.currentDesktop;
    }
}

TEST(SingleWatcherLock, IsNamedAfterTheDisplay) {
    EXPECT_EQ(WatcherLockName(":0"), "ravelmoor-idle-_0");
    EXPECT_EQ(WatcherLockName("wayland-1"), "ravelmoor-idle-wayland-1");
    EXPECT_EQ(WatcherLockName("/run/user/1000/wayland-0"),
              "ravelmoor-idle-_run_user_1000_wayland-0");
}

TEST(SingleWatcherLock, OneCopyPerDisplayUntilItEnds) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("idle-lock-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate what getenv returned; afterwards the pointer is only
    // tested for null, which tells unset from empty.
    const std::string saved = before ? before : "";
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    {
        auto first = std::make_unique<SingleWatcherLock>(":5");
        EXPECT_TRUE(first->Held());
        EXPECT_FALSE(SingleWatcherLock(":5").Held()) << "a second copy on the same display";
        EXPECT_TRUE(SingleWatcherLock(":6").Held()) << "a copy on another display";
        first.reset();
        EXPECT_TRUE(SingleWatcherLock(":5").Held()) << "a copy after the first ended";
    }
    if (before) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ravelmoor::idle
