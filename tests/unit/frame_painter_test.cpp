// The frames the session draws (clearing only what the next frame leaves
// uncovered, pictures written onto black, the caption wrapped once per set
// and copied from prints) are the frames the show draws when the whole
// surface is cleared and everything is drawn as it is written down.
#include "saver/frame_painter.h"

#include <gtest/gtest.h>

#include "fake_text_canvas.h"
#include "gfx/draw.h"
#include "saver/built_in_content.h"
#include "saver/saver_session.h"
#include "settings/settings_file.h"
#include "temp_folder.h"
#include "test_pictures.h"

namespace ravelmoor {
namespace {

struct LoopCase {
    int width;
    int height;
    int speed;
    bool screenSurface;  // a screen's surface of untouched zeros, else a black-filled one
    bool linesOverlap;   // the glyphs of a line reach into the next
};

class WholeLoop : public ::testing::TestWithParam<LoopCase> {};

// Every tick of a whole loop of the show, the title's pause included. On a
// screen's surface the colours are compared (outside what the show has
// drawn its memory is zeros, which a screen shows black); on a black one
// every byte.
TEST_P(WholeLoop, EveryFrameIsTheFrameDrawnWhole) {
    const LoopCase c = GetParam();
    testing::TempFolder dir;
    SettingsFile settings(dir.path() / "RAVELMOOR.INI");
    settings.WriteInteger("GRAPHICS", "SPEED", c.speed);
    ShowContent content = LoadBuiltInContent();
    FixedSeedRandom random{11};
    const ScreenGeometry geometry = ScreenGeometry::FullScreen(c.width, c.height);
    SaverSession session(settings, content, nullptr, random, geometry);
    FixedSeedRandom referenceRandom{11};
    Show reference(content, ShowSpeed::FromSetting(c.speed), referenceRandom, geometry);
    reference.Start();

    Surface surface =
        c.screenSurface ? Surface::ForScreen(c.width, c.height) : Surface(c.width, c.height);
    Surface whole(c.width, c.height);
    testing::InkTextCanvas canvas(c.linesOverlap);
    testing::InkTextCanvas referenceCanvas(c.linesOverlap);
    const int loop = 2 * 212 + 8 * 158;  // more than a loop at any speed from 10 up
    int captionFrames = 0;
    for (int tick = 0; tick < loop; ++tick) {
        session.Tick(surface, canvas);
        Fill(whole, kBlackPixel);
        captionFrames += reference.Current().Look().captionShown;
        reference.Step(whole, referenceCanvas);
        int differing = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Pixel a = surface.At(x, y);
                const Pixel b = whole.At(x, y);
                differing += c.screenSurface ? RgbOf(a) != RgbOf(b) : a != b;
            }
        }
        ASSERT_EQ(differing, 0) << "tick " << tick << " set " << session.GetShow().CurrentIndex();
    }
    EXPECT_EQ(session.Snapshot().set, reference.Snapshot().set);
    EXPECT_GT(captionFrames, 300);
    // The canvas drew each line in each colour about once, and lines only
    // where they could not be copied (every line that meets the one above
    // it); drawn whole, every frame draws every line.
    if (!c.linesOverlap) {
        EXPECT_LT(canvas.draws * 4, referenceCanvas.draws);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WholeLoop,
    ::testing::Values(LoopCase{640, 480, 25, false, false},   // captions clear of the pictures
                      LoopCase{640, 480, 25, true, true},     // on a screen's zeros
                      LoopCase{430, 330, 25, false, true},    // title over the background,
                                                              // captions over the pictures
                      LoopCase{1024, 768, 10, true, false}),  // the default speed
    [](const auto& info) {
        const LoopCase& c = info.param;
        return std::to_string(c.width) + "x" + std::to_string(c.height) + "_speed" +
               std::to_string(c.speed) + (c.screenSurface ? "_screen" : "_black") +
               (c.linesOverlap ? "_overlapping_lines" : "");
    });

// The show with scene pictures too small to lie under their captions.
ShowContent TinyPictures() {
    ShowContent content = LoadBuiltInContent();
    for (std::size_t set = 1; set < content.sets.size(); ++set) {
        for (PictureItem& item : content.sets[set].items) {
            item = testing::SolidItem(6, 6, MakePixel(9, 9, 9));
        }
    }
    return content;
}

// The caption is wrapped when its set becomes current and when the surface
// changes, not on every frame. Once every line is printed in every colour
// (after the first time round), the canvas measures text in those ticks
// alone, and draws none.
TEST(FramePainter, WrapsTheCaptionOncePerSetAndSize) {
    testing::TempFolder dir;
    SettingsFile settings(dir.path() / "RAVELMOOR.INI");
    settings.WriteInteger("GRAPHICS", "SPEED", 25);
    ShowContent content = TinyPictures();
    FixedSeedRandom random{3};
    SaverSession session(settings, content, nullptr, random, ScreenGeometry::FullScreen(640, 480));
    Surface surface(640, 480);
    testing::InkTextCanvas canvas;
    const int loop = 122 + 250 + 7 * 83;  // at speed 25
    for (int tick = 0; tick < loop; ++tick) session.Tick(surface, canvas);
    ASSERT_EQ(session.GetShow().CurrentIndex(), 0);

    int wraps = 0;
    int lastWrapped = -1;
    for (int tick = 0; tick < loop; ++tick) {
        const int set = session.GetShow().CurrentIndex();
        const bool captionShown = session.GetShow().Current().Look().captionShown;
        const int before = canvas.widthQueries;
        const int drawsBefore = canvas.draws;
        session.Tick(surface, canvas);
        if (canvas.widthQueries != before) {
            ++wraps;
            EXPECT_NE(set, lastWrapped) << "wrapped again at tick " << tick;
            lastWrapped = set;
        }
        EXPECT_TRUE(!captionShown || set == lastWrapped) << "set " << set << " not wrapped";
        EXPECT_EQ(canvas.draws, drawsBefore) << "a line drawn at tick " << tick;
    }
    EXPECT_EQ(wraps, 8);

    // A new size (or density) wraps it afresh at once.
    while (!session.GetShow().Current().Look().captionShown) session.Tick(surface, canvas);
    session.Tick(surface, canvas);
    const int before = canvas.widthQueries;
    session.Tick(surface, canvas);
    EXPECT_EQ(canvas.widthQueries, before);
    session.Resize(ScreenGeometry::FullScreen(640, 480));
    session.Tick(surface, canvas);
    EXPECT_GT(canvas.widthQueries, before);
}

}  // namespace
}  // namespace ravelmoor
