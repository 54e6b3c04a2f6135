#pragma once

class QWindow;

namespace ravelmoor::qt {

// Gives the window a black background that the X server paints itself,
// whenever the window is mapped, resized or uncovered, before the program
// has drawn anything: a black window costs the program nothing to paint,
// and only what the show draws is ever sent. False where the window is not
// an X11 one (Qt's other platforms); the caller then paints the black.
bool LetTheServerPaintItBlack(QWindow& window);

}  // namespace ravelmoor::qt
