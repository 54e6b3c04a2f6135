// The pure parts of the run inside a host's window: where the show stands
// in the host's window, the pixels it sends, and the user's runtime folder.
#include "platform/qt/host_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../unit/temp_folder.h"
#include "platform/qt/runtime_folder.h"

namespace ravelmoor::qt {
namespace {

TEST(ShownArea, AllOfTheWindowUnlessItIsLargerThanTheScreen) {
    struct Case {
        QSize window;
        QPoint origin;
        QSize screen;
        QRect area;
    };
    const QSize screen(1920, 1080);
    const Case cases[] = {
        // Every window a host really lends, wherever it stands.
        {{640, 480}, {0, 0}, screen, {0, 0, 640, 480}},
        {{1920, 1080}, {0, 0}, screen, {0, 0, 1920, 1080}},
        {{1920, 1080}, {1920, 0}, screen, {0, 0, 1920, 1080}},  // a second monitor
        {{200, 150}, {-100, -50}, screen, {0, 0, 200, 150}},    // a preview half off screen
        // Larger than the screen: a screen's worth, where the screen shows it.
        {{16000, 16000}, {0, 0}, screen, {0, 0, 1920, 1080}},
        {{32767, 32767}, {0, 0}, screen, {0, 0, 1920, 1080}},
        {{16000, 16000}, {-5000, -300}, screen, {5000, 300, 1920, 1080}},
        {{16000, 16000}, {100, 100}, screen, {0, 0, 1920, 1080}},
        {{16000, 16000}, {-20000, -20000}, screen, {14080, 14920, 1920, 1080}},
        // One side only.
        {{3000, 400}, {-500, 200}, screen, {500, 0, 1920, 400}},
        {{400, 3000}, {10, -100}, screen, {0, 100, 400, 1080}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownArea(c.window, c.origin, c.screen), c.area)
            << c.window.width() << "x" << c.window.height() << "+" << c.origin.x() << "+"
            << c.origin.y();
    }
}

std::vector<std::uint8_t> Converted(Pixel pixel, const HostWindow::PixelFormat& format) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(format.bitsPerPixel / 8));
    ConvertRow(&pixel, 1, format, out.data());
    return out;
}

TEST(ConvertRow, TheScreensOwnPixelFormats) {
    HostWindow::PixelFormat rgb32;  // depth 24 in 32 bits, the usual one
    HostWindow::PixelFormat swapped = rgb32;
    swapped.swapBytes = true;
    HostWindow::PixelFormat bgr32 = rgb32;
    bgr32.redMask = 0x0000FF;
    bgr32.blueMask = 0xFF0000;
    HostWindow::PixelFormat rgb565;
    rgb565.depth = 16;
    rgb565.bitsPerPixel = 16;
    rgb565.redMask = 0xF800;
    rgb565.greenMask = 0x07E0;
    rgb565.blueMask = 0x001F;
    HostWindow::PixelFormat deep;  // depth 30: ten bits a channel
    deep.depth = 30;
    deep.redMask = 0x3FF00000;
    deep.greenMask = 0x000FFC00;
    deep.blueMask = 0x000003FF;
    const Pixel gold = 0xFFFFAA00;  // the captions' gold
    struct Case {
        const char* name;
        HostWindow::PixelFormat format;
        Pixel pixel;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"rgb32", rgb32, gold, {0x00, 0xAA, 0xFF, 0xFF}},  // as it is, in memory order
        {"rgb32 swapped", swapped, gold, {0x00, 0xFF, 0xAA, 0x00}},
        {"bgr32", bgr32, gold, {0xFF, 0xAA, 0x00, 0x00}},
        {"rgb565", rgb565, gold, {0x40, 0xFD}},  // 11111 101010 00000
        {"rgb565 white", rgb565, 0xFFFFFFFF, {0xFF, 0xFF}},
        {"deep", deep, 0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0x3F}},
        {"deep black", deep, 0xFF000000, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) EXPECT_EQ(Converted(c.pixel, c.format), c.bytes) << c.name;
}

}  // namespace
}  // namespace ravelmoor::qt
