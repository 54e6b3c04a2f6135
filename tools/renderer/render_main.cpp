// ravelmoor-render: the very same show, headless. It writes frames as PNG
// files, a per-tick trace or an animated WebP preview, for tests, for the
// README and for machines without a display. It opens no window, plays no
// music, never touches the running flag and never writes the settings.
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "animated_webp.h"
#include "app/settings_location.h"
#include "gfx/draw.h"
#include "platform/qt/runtime_folder.h"
#include "platform/qt/text_canvas.h"
#include "saver/saver_session.h"
#include "saver/show_run.h"
#include "settings/settings_file.h"

namespace ravelmoor {
namespace {

constexpr const char* kUsage =
    "Usage: ravelmoor-render [--size WxH] [--seed N] [--depth 32|8]\n"
    "                        [--frames A:B --out DIR] [--trace FILE] [--ticks N] [--check]\n"
    "                        [--preview FILE.webp --seconds S]\n"
    "Runs the show headless with the speed from the settings file.\n"
    "  --size WxH        frame size (default 1024x768)\n"
    "  --seed N          fixed placement seed (default: the clock, as the show)\n"
    "  --depth 8         draw as a display in a 256-colour mode would show it\n"
    "  --frames A:B      write the frames of ticks A to B as DIR/frame-NNNNNN.png\n"
    "  --trace FILE      write one CSV row per tick up to the last tick asked for\n"
    "  --ticks N         ticks to trace when no frames are asked for (default 1000)\n"
    "  --check           also draw every frame whole, clearing all of it first, and\n"
    "                    fail at the first frame that differs by a byte\n"
    "  --preview FILE    write an animated WebP at 60 frames a second\n"
    "  --seconds S       length of the preview (default 10)\n";

struct Options {
    int width = 1024;
    int height = 768;
    std::optional<std::uint32_t> seed;
    std::optional<std::pair<long, long>> frames;
    std::string outDir = ".";
    std::string tracePath;
    long ticks = 1000;
    std::string previewPath;
    double seconds = 10;
    int depth = 32;
    bool check = false;
};

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParsePair(std::string_view text, char separator, long& a, long& b) {
    const auto at = text.find(separator);
    return at != std::string_view::npos && ParseNumber(text.substr(0, at), a) &&
           ParseNumber(text.substr(at + 1), b);
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            o.check = true;
            continue;
        }
        const bool hasValue = i + 1 < argc;
        const std::string_view value =
            hasValue ? std::string_view(argv[i + 1]) : std::string_view();
        long a = 0;
        long b = 0;
        if (arg == "--size" && hasValue && ParsePair(value, 'x', a, b) && a > 0 && b > 0 &&
            a <= 16384 && b <= 16384) {
            o.width = static_cast<int>(a);
            o.height = static_cast<int>(b);
        } else if (arg == "--seed" && hasValue && ParseNumber(value, a) && a >= 0) {
            o.seed = static_cast<std::uint32_t>(a);
        } else if (arg == "--frames" && hasValue && ParsePair(value, ':', a, b) && a >= 0 &&
                   b >= a) {
            o.frames = std::pair{a, b};
        } else if (arg == "--depth" && hasValue && (value == "8" || value == "32")) {
            o.depth = value == "8" ? 8 : 32;
        } else if (arg == "--out" && hasValue) {
            o.outDir = value;
        } else if (arg == "--trace" && hasValue) {
            o.tracePath = value;
        } else if (arg == "--ticks" && hasValue && ParseNumber(value, a) && a > 0) {
            o.ticks = a;
        } else if (arg == "--preview" && hasValue) {
            o.previewPath = value;
        } else if (arg == "--seconds" && hasValue && ParseNumber(value, a) && a > 0 && a <= 3600) {
            o.seconds = static_cast<double>(a);
        } else {
            return std::nullopt;
        }
        ++i;
    }
    return o;
}

bool WritePng(const Surface& frame, const std::filesystem::path& path) {
    const QImage image(reinterpret_cast<const uchar*>(frame.Pixels()), frame.Width(),
                       frame.Height(), static_cast<qsizetype>(frame.StridePixels()) * 4,
                       QImage::Format_RGB32);
    return image.save(QString::fromStdString(path.string()), "PNG");
}

int Run(const Options& o) {
    std::unique_ptr<PlacementRandom> random;
    if (o.seed) random = std::make_unique<FixedSeedRandom>(*o.seed);
    SettingsFile settings(SettingsFilePath());
    // Silent, and seeded by the clock as the show is unless a seed is given.
    ShowRun run(settings, /*music=*/nullptr, std::move(random));
    SaverSession& session = run.Start(ScreenGeometry::FullScreen(o.width, o.height));
    Surface surface(o.width, o.height);
    qt::PainterTextCanvas canvas;
    std::optional<EightBitFrame> eightBit;
    if (o.depth == 8) eightBit.emplace(o.width, o.height);
    // The frame drawn the plain way, for --check: all of it cleared, every
    // picture and line drawn as the show's rules are written.
    std::optional<Surface> whole;
    if (o.check && !eightBit) whole.emplace(o.width, o.height);

    long lastTick = o.ticks - 1;
    if (o.frames) lastTick = o.frames->second;
    std::unique_ptr<AnimatedWebp> preview;
    if (!o.previewPath.empty()) {
        const long previewTicks = static_cast<long>(o.seconds * 60);
        lastTick = std::max(o.frames ? lastTick : 0L, previewTicks - 1);
        preview = std::make_unique<AnimatedWebp>(o.width, o.height, 60);
    }
    if (o.frames) std::filesystem::create_directories(o.outDir);

    std::ofstream trace;
    if (!o.tracePath.empty()) {
        trace.open(o.tracePath);
        if (!trace) {
            std::fprintf(stderr, "ravelmoor-render: cannot write %s\n", o.tracePath.c_str());
            return 1;
        }
        trace << "tick,set,state,alpha,text_alpha,left,top,countdown\n";
    }

    for (long tick = 0; tick <= lastTick; ++tick) {
        if (trace.is_open()) {
            const ShowSnapshot s = session.Snapshot();
            trace << tick << ',' << s.set << ',' << static_cast<int>(s.state) << ',' << s.alpha
                  << ',' << s.textAlpha << ',' << s.left << ',' << s.top << ',' << s.countdown
                  << '\n';
        }
        if (whole) {
            Fill(*whole, kBlackPixel);
            session.GetShow().Draw(*whole, canvas);
        }
        if (eightBit) {
            session.TickEightBit(*eightBit, surface, canvas);
        } else {
            session.Tick(surface, canvas);
        }
        session.PrepareAhead(canvas);
        if (whole && !std::equal(surface.Pixels(),
                                 surface.Pixels() + static_cast<std::size_t>(o.width) * o.height,
                                 whole->Pixels())) {
            std::fprintf(stderr,
                         "ravelmoor-render: the frame of tick %ld differs from the frame "
                         "drawn whole\n",
                         tick);
            return 1;
        }
        if (o.frames && tick >= o.frames->first) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06ld.png", tick);
            if (!WritePng(surface, std::filesystem::path(o.outDir) / name)) {
                std::fprintf(stderr, "ravelmoor-render: cannot write %s\n", name);
                return 1;
            }
        }
        if (preview && tick < static_cast<long>(o.seconds * 60)) preview->AddFrame(surface);
    }
    if (preview) {
        if (!preview->Save(o.previewPath)) {
            std::fprintf(stderr, "ravelmoor-render: cannot write %s\n", o.previewPath.c_str());
            return 1;
        }
        std::printf("%s\n", std::filesystem::absolute(o.previewPath).string().c_str());
    }
    return 0;
}

}  // namespace
}  // namespace ravelmoor

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help") {
            std::fputs(ravelmoor::kUsage, stdout);
            return 0;
        }
    }
    const auto options = ravelmoor::ParseOptions(argc, argv);
    if (!options) {
        std::fputs(ravelmoor::kUsage, stderr);
        return 2;
    }
    // Text needs a GUI application; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ravelmoor::qt::PrepareRuntimeFolder();
    QGuiApplication app(argc, argv);
    try {
        return ravelmoor::Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ravelmoor-render: %s\n", e.what());
        return 1;
    }
}
