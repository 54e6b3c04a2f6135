#pragma once

#include <xcb/xcb.h>

namespace ravelmoor::x11 {

// The density the caption's points are taken at on this screen, in dots
// per inch of the screen's own pixels: the desktop's font density (the
// Xft.dpi resource; 96 without one), times the scale a user gives every Qt
// program (QT_SCALE_FACTOR), as the show's text had it when Qt drew its
// window. Reads the root window's resources.
double CaptionDotsPerInch(xcb_connection_t* connection, const xcb_screen_t& screen);

// The same from the resources' text and QT_SCALE_FACTOR's value (null when
// unset).
double CaptionDotsPerInch(const char* resources, int length, const char* scaleFactor);

}  // namespace ravelmoor::x11
