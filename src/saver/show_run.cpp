#include "saver/show_run.h"

#include <utility>

#include "saver/built_in_content.h"

namespace ravelmoor {

ShowRun::ShowRun(SettingsFile& settings, std::unique_ptr<MusicPlayer> music,
                 std::unique_ptr<PlacementRandom> random, SessionChoices choices)
    : settings_(settings),
      choices_(choices),
      content_(LoadBuiltInContent(Decoding::kWhenNeeded)),
      random_(random ? std::move(random) : std::make_unique<ClockSeededRandom>()),
      music_(std::move(music)) {}

ShowRun::~ShowRun() = default;

std::unique_ptr<SaverSession> ShowRun::NewSession(ScreenGeometry geometry) {
    return std::make_unique<SaverSession>(settings_, content_, music_.get(), *random_, geometry,
                                          choices_);
}

SaverSession& ShowRun::Start(ScreenGeometry geometry) {
    if (!session_) session_ = NewSession(geometry);
    return *session_;
}

}  // namespace ravelmoor
