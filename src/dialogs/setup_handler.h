#pragma once

#include <exception>
#include <functional>

#include "dialogs/setup_logic.h"

namespace ravelmoor {

// What a platform's set-up window lends the handler run below: the values
// its controls show, whether it has closed, and its error box.
class SetupWindow {
public:
    virtual ~SetupWindow() = default;
    virtual SetupValues ReadValues() const = 0;
    virtual void ShowValues(const SetupValues& values) = 0;
    // True once the window has closed: its controls are then left as they
    // were when it went.
    virtual bool Closed() const = 0;
    virtual void ReportError(const std::exception& error) = 0;
};

// Runs one of SetupLogic's handlers over the window's values: they are read
// before it and shown again after it, also when it stops early at a refused
// write, which the window then reports and carries on. A handler that
// closed the window leaves its controls alone. A write cut short by a quit
// signal is not reported: the signal closes the window next, and a box
// would only flash.
void RunSetupHandler(SetupWindow& window, const std::function<void(SetupValues&)>& handler);

}  // namespace ravelmoor
