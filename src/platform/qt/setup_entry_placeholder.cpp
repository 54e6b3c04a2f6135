#include "platform/qt/setup_entry.h"

namespace ravelmoor {

// Stands in until the set-up dialog is built: an empty hidden window that
// is never shown, so "/c" alone opens nothing and ends at once.
std::unique_ptr<QWidget> CreateSetupDialog(const std::filesystem::path&) { return nullptr; }

}  // namespace ravelmoor
