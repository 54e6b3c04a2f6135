/*
 * Creates, moves and frees the GDI font handle that each Font owns, and turns a font entry of the
 * layout table into such a Font.
 */
#include "platform/win32/dialog_fonts.h"

#include "platform/win32/wide_text.h"

namespace ravelmoor::win32::dialog_look {

Font::Font(std::string_view face, int height, FontStyles styles, BYTE family)
    : font_(CreateFontW(height, 0, 0, 0, styles.Has(FontStyle::Bold) ? FW_BOLD : FW_NORMAL,
                        styles.Has(FontStyle::Italic) ? TRUE : FALSE,
                        styles.Has(FontStyle::Underline) ? TRUE : FALSE,
                        styles.Has(FontStyle::StrikeOut) ? TRUE : FALSE, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | family, WideFromUtf8(face).c_str())) {}

Font::~Font() {
    if (font_) DeleteObject(font_);
}

// Frees the font held so far before taking the other's handle, then empties the other, so that its
// destructor does not delete the same font again.
Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        if (font_) DeleteObject(font_);
        font_ = other.font_;
        other.font_ = nullptr;
    }
    return *this;
}

Font FontOf(const dialog_layout::LayoutFont& font) {
    const BYTE family = font.face == "Times New Roman" ? FF_ROMAN : FF_DONTCARE;
    return Font(font.face, -font.height, font.styles, family);
}

}  // namespace ravelmoor::win32::dialog_look
