#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <exception>

#include "dialogs/dialog_layout.h"
#include "dialogs/font_styles.h"
#include "gfx/colour.h"

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QStyle;

namespace ravelmoor::qt::dialog_look {

// The look the set-up and About dialogs share, and the building of their
// windows from the layout table in src/dialogs/dialog_layout.cpp: black
// windows, gold text, and the Windows fonts of the table drawn with the
// substitutes that the Liberation fonts provide.

QColor Gold();  // kGold: red 255, green 170, blue 0

// The portable colour and font styles, and Qt's.
QColor ToQColor(ColourRef colour);
ColourRef ToColourRef(const QColor& colour);
FontStyles FontStylesOf(const QFont& font);
void ApplyFontStyles(QFont& font, FontStyles styles);

// A font of the table: its Windows face (mapped to a Liberation font), its
// character height in pixels and its styles.
QFont FontOf(const dialog_layout::LayoutFont& font);

// The logo, as the program carries it.
QImage LogoImage();

// One style for every control of the dialogs, whatever the desktop's is,
// so that they look the same everywhere and the palettes below take.
QStyle* DialogStyle();

// Gives `window` the table's size, title, colours and font: a fixed-size
// window whose client area the table fills.
void PrepareWindow(QWidget* window, const dialog_layout::DialogLayout& layout);

// Makes every control of the table on `window`, in the table's order, which
// is also the order they stack in; each is named for its role. Then spreads
// the title, sets the tab order and gives the focus to its first control.
void BuildControls(QWidget* window, const dialog_layout::DialogLayout& layout);

// The control of `role` that BuildControls made, or nullptr.
QWidget* FindControl(const QWidget* window, dialog_layout::ControlRole role);
template <typename Widget>
Widget* Find(const QWidget* window, dialog_layout::ControlRole role) {
    return qobject_cast<Widget*>(FindControl(window, role));
}

// Moves a top-level window to the middle of the primary screen.
void CentreOnScreen(QWidget* window);

// Sets out the title "R", "a v e l m o o", "R": the middle label keeps its
// place and width over the gold rule, and its letters are spread and moved
// so that every letter of the word, the two capitals included, stands the
// same distance from the next.
void SpaceTitle(const QLabel* first, QLabel* middle, int middleWidth, const QLabel* last);

// Gives a push or speed button the familiar light face of a Windows
// button, which ignores the window's gold.
void StyleButton(QAbstractButton* button);

// Enter and Return press the focused push button, as they do in a
// Windows dialog. True when a button was pressed.
bool PressFocusedButton(QWidget* window, const QKeyEvent* event);

// Reports an error that ended an event handler in an error box with the
// error's text (ErrorBoxText); the window stays open and carries on.
void ShowHandlerError(QWidget* parent, const std::exception& error);

}  // namespace ravelmoor::qt::dialog_look
