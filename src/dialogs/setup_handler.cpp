#include "dialogs/setup_handler.h"

#include "settings/settings_error.h"

namespace ravelmoor {

void RunSetupHandler(SetupWindow& window, const std::function<void(SetupValues&)>& handler) {
    SetupValues values = window.ReadValues();
    const auto showUnlessClosed = [&] {
        if (!window.Closed()) window.ShowValues(values);
    };
    try {
        handler(values);
    } catch (const SettingsWriteInterrupted&) {
        showUnlessClosed();
        return;
    } catch (const std::exception& error) {
        // What the handler changed before the refused write shows.
        showUnlessClosed();
        window.ReportError(error);
        return;
    }
    showUnlessClosed();
}

}  // namespace ravelmoor
