#include "platform/qt/setup_entry.h"

#include "platform/qt/setup_form.h"

namespace ravelmoor {

std::unique_ptr<QWidget> CreateSetupDialog(const std::filesystem::path& settingsPath) {
    // The constructor fills the controls from the settings; the window stays
    // hidden until the entry shows it as the main window.
    return std::make_unique<TSetupFrm>(settingsPath);
}

}  // namespace ravelmoor
