#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string_view>

#include "dialogs/dialog_layout.h"
#include "gfx/picture.h"

namespace ravelmoor::win32::dialog_look {

// The set-up and About windows share one look: a black, borderless window
// with a 3-pixel gold frame, the "R a v e l m o o R" title over its gold
// rule, gold text in the 11-pixel window font.
//
// What the dialogs paint themselves rather than leave to a control: the
// gold frame, the rules, the labels, the spaced title, the logo, the face
// of a speed button and a track bar's ticks. Rectangles and positions are
// in the dialog's client pixels, as the table gives them.

// One solid black brush for the windows' background and the WM_CTLCOLOR*
// answers.
HBRUSH BlackBrush();

// A pen `pen` pixels wide along the inside of the rectangle's edges.
void PaintFrame(HDC dc, const dialog_layout::Rect& rect, COLORREF colour, int pen);

// The rectangle filled, without an outline.
void PaintRule(HDC dc, const dialog_layout::Rect& rect, COLORREF colour);

// `caption` (UTF-8) with its top left corner at the point given.
void PaintLabel(HDC dc, HFONT font, std::string_view caption, int left, int top, COLORREF colour);

// `caption` (UTF-8) spread over the rectangle's width.
void PaintSpacedLabel(HDC dc, HFONT font, std::string_view caption, const dialog_layout::Rect& rect,
                      COLORREF colour);

// The picture at the dialog's DPI: unscaled at 96, stretched by DPI/96
// above it.
void PaintPicture(HDC dc, const Picture& picture, int left, int top, int dpi);

// An owner-drawn static as a speed button: a raised face with `caption`
// (UTF-8) in the middle.
void PaintSpeedButton(const DRAWITEMSTRUCT& item, HFONT font, COLORREF textColour,
                      std::string_view caption);

// A track bar's ticks, one at every position under the thumb's path, in
// light grey: the bar would draw them in the button-text colour, black on
// the black window. False when the bar has no range to tick.
bool PaintTrackBarTicks(HWND bar, HDC dc);

}  // namespace ravelmoor::win32::dialog_look
