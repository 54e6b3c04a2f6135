#include "platform/win32/message_boxes.h"

#include "dialogs/error_box_text.h"
#include "platform/win32/wide_text.h"

namespace ravelmoor::win32::dialog_look {

int ShowMessageBox(HWND owner, std::string_view text, UINT style) {
    return MessageBoxW(owner, WideFromUtf8(text).c_str(), L"Ravelmoor", style);
}

void ShowHandlerError(HWND owner, const char* message) {
    ShowMessageBox(owner, ErrorBoxText(message), MB_OK | MB_ICONERROR);
}

}  // namespace ravelmoor::win32::dialog_look
