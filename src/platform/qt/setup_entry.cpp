#include "platform/qt/setup_entry.h"

#include "platform/qt/setup_dialog.h"

namespace ravelmoor::qt {

std::unique_ptr<QWidget> CreateSetupDialog(const std::filesystem::path& settingsPath) {
    // The constructor fills the controls from the settings; the window stays
    // hidden until the entry shows it as the main window.
    return std::make_unique<SetupDialog>(settingsPath);
}

}  // namespace ravelmoor::qt
