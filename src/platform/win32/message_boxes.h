#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string_view>

namespace ravelmoor::win32::dialog_look {

// The program's message box: `text` in UTF-8, the title "Ravelmoor".
int ShowMessageBox(HWND owner, std::string_view text, UINT style);

// The error box of a handler that failed: the message with its full stop.
// `message` is UTF-8, as every text of the core.
void ShowHandlerError(HWND owner, const char* message);

}  // namespace ravelmoor::win32::dialog_look
