#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string_view>

#include "dialogs/dialog_layout.h"
#include "dialogs/font_styles.h"

namespace ravelmoor::win32::dialog_look {

// A GDI font that deletes itself. Heights are negative: character heights
// in pixels, as src/dialogs/dialog_layout.cpp gives them at 96 pixels per
// inch.
class Font {
public:
    Font() = default;
    // `family` is the fallback the system picks from when the face is
    // missing, such as FF_ROMAN for a serif.
    Font(std::string_view face, int height, FontStyles styles = {}, BYTE family = FF_DONTCARE);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Font(Font&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
    Font& operator=(Font&& other) noexcept;
    HFONT Handle() const { return font_; }

private:
    HFONT font_ = nullptr;
};

// A font of the table. Where Times New Roman is missing (as under Wine
// without the core fonts), a serif of the system's stands in, not a sans.
Font FontOf(const dialog_layout::LayoutFont& font);

}  // namespace ravelmoor::win32::dialog_look
