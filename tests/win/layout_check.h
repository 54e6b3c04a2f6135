#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "dialogs/dialog_layout.h"
#include "platform/win32/hyperlink_label.h"
#include "platform/win32/wide_text.h"

namespace ravelmoor::win_tests {

// Compares a dialog's native controls with the layout table in
// src/dialogs/dialog_layout.cpp, so the tests state no coordinates of their
// own.

// A window's text in UTF-8, as the core holds text.
inline std::string WindowText(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return win32::Utf8FromWide(buffer);
}

// Left, top, width and height of a child window within its parent's client
// area.
inline dialog_layout::Rect PlaceIn(HWND parent, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return dialog_layout::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

inline bool IsPaintedKind(dialog_layout::ControlKind kind) {
    using Kind = dialog_layout::ControlKind;
    return kind == Kind::Frame || kind == Kind::Rule || kind == Kind::Label ||
           kind == Kind::SpacedLabel || kind == Kind::Image;
}

// `window` is what the dialog made for `control` (nullptr for a painted
// one), `link` the hyperlink label when it is one.
inline void ExpectAsTheTable(HWND dialog, HWND window, const win32::HyperlinkLabel* link,
                             const dialog_layout::Control& control) {
    using Kind = dialog_layout::ControlKind;
    SCOPED_TRACE(std::string(dialog_layout::RoleName(control.role)));
    if (IsPaintedKind(control.kind)) {
        EXPECT_EQ(window, nullptr) << "painted on the window, not a window of its own";
        return;
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), dialog);
    const dialog_layout::Rect place = PlaceIn(dialog, window);
    if (control.kind == Kind::Hyperlink) {
        // Sized to its caption in whatever font stands in for the face.
        EXPECT_EQ(place.left, control.rect.left);
        EXPECT_EQ(place.top, control.rect.top);
        EXPECT_GT(place.width, 0);
        EXPECT_GT(place.height, 0);
    } else {
        EXPECT_EQ(place, control.rect);
    }
    if (control.kind != Kind::StaticText) {
        EXPECT_EQ(WindowText(window), control.caption);
    }
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    EXPECT_EQ((style & WS_TABSTOP) != 0, control.tabStop);

    if (control.kind == Kind::Hyperlink) {
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->Handle(), window);
        ASSERT_TRUE(control.colour.has_value());
        EXPECT_EQ(link->Font(), (FontLook{*control.colour, control.font.styles}));
        EXPECT_EQ(link->HyperlinkColour(), control.hover.colour);
        EXPECT_EQ(link->HyperlinkStyle(), control.hover.styles);
        EXPECT_EQ(link->Url(), control.url);
        EXPECT_EQ(link->Pointer() != nullptr, control.pointer == dialog_layout::Pointer::Hand);
        return;
    }
    // A track bar draws no text and keeps no font.
    if (control.kind == Kind::TrackBar) return;
    // The font the control was given: the table's face, height and styles.
    auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW face{};
    ASSERT_NE(GetObjectW(font, sizeof face, &face), 0);
    EXPECT_EQ(win32::Utf8FromWide(face.lfFaceName), control.font.face);
    EXPECT_EQ(face.lfHeight, -control.font.height);
    EXPECT_EQ(face.lfWeight >= FW_BOLD, control.font.styles.Has(FontStyle::Bold));
    EXPECT_EQ(face.lfItalic != 0, control.font.styles.Has(FontStyle::Italic));
    EXPECT_EQ(face.lfUnderline != 0, control.font.styles.Has(FontStyle::Underline));
}

}  // namespace ravelmoor::win_tests
