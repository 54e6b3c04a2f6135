#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>

namespace ravelmoor::qt {

// Creates the set-up dialog hidden, with its controls filled from the
// settings file. The entry shows it only when it is the main window.
std::unique_ptr<QWidget> CreateSetupDialog(const std::filesystem::path& settingsPath);

}  // namespace ravelmoor::qt
