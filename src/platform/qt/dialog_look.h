#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <exception>

#include "controls/font_styles.h"
#include "gfx/colour.h"

class QAbstractButton;
class QKeyEvent;
class QStyle;
class QWidget;

namespace ravelmoor::dialog_look {

// The look the set-up and About dialogs share: black windows, gold text
// (the Windows colour 43775) and the Windows fonts of their layout, drawn
// with the substitutes that the Liberation fonts provide.

inline constexpr int kWindowWidth = 346;
inline constexpr int kWindowHeight = 255;

QColor Gold();    // red 255, green 170, blue 0
QColor Yellow();  // red 255, green 255, blue 0, the links under the pointer

// The portable colour and font styles, and Qt's.
QColor ToQColor(ColourRef colour);
ColourRef ToColourRef(const QColor& colour);
FontStyles FontStylesOf(const QFont& font);
void ApplyFontStyles(QFont& font, FontStyles styles);

// The window font: "MS Sans Serif", 11 pixels high.
QFont WindowFont();
// "Times New Roman" at the given character height in pixels.
QFont TitleFont(int pixelSize, bool boldItalic = false);
// The speed button's "System" font, 11 pixels high.
QFont SystemFont();

// One style for every control of the dialogs, whatever the desktop's is,
// so that they look the same everywhere and the palettes below take.
QStyle* DialogStyle();

// Makes `window` a frameless black 346 x 255 dialog window with the gold
// window font.
void PrepareWindow(QWidget* window);

// Moves a top-level window to the middle of the primary screen.
void CentreOnScreen(QWidget* window);

// A label at its place, in the given font, sized to its caption.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                  const QFont& font);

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

// Reports an error that ended an event handler in an error box, the way the
// Windows class library reports what its handlers let through.
void ShowHandlerError(QWidget* parent, const std::exception& error);

}  // namespace ravelmoor::dialog_look
