#pragma once

#include "gfx/picture.h"
#include "gfx/surface.h"

namespace ravelmoor {

void Fill(Surface& surface, Pixel colour);

// Brings the whole surface to one colour by filling only what was drawn
// since it last had that colour everywhere (all of it the first time), and
// starts a fresh record of drawn areas. The result is the same as Fill; a
// frame of a few pictures on black costs a few pictures, not a screen. A
// Surface::ForScreen nobody has written to counts as black already.
void ClearDrawn(Surface& surface, Pixel colour);

// Copies the item's pattern 0 with its top-left corner at (left, top),
// clipped to the surface; the item's key colour is left undrawn when the
// item is transparent.
void DrawPlain(Surface& surface, int left, int top, const PictureItem& item);

// Adds the item's pattern, scaled by the intensity, onto the surface at
// (left, top), channel by channel with a ceiling of 255:
//   intensity <= 0        nothing is drawn
//   intensity 1 .. 254    d = min(255, d + (s * intensity) div 256)
//   intensity >= 255      d = min(255, d + s)
// Nothing is drawn for a zero-sized surface or item or a pattern index the
// item does not have. A transparent item's key-coloured pixels are skipped.
void DrawAdditive(Surface& surface, int left, int top, const PictureItem& item, int pattern,
                  int intensity);

// Which vector width the per-row kernel may use; the widest the processor
// runs unless a test or benchmark asks for a narrower one.
enum class KernelWidth { Widest, Sse2, Scalar };

// The per-row kernel, exposed for the benchmark and its exactness check.
// keyRgb < 0 means no colour key.
void AddRowScaled(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb,
                  KernelWidth width = KernelWidth::Widest);

}  // namespace ravelmoor
