#pragma once

#include <vector>

#include "gfx/picture.h"
#include "gfx/surface.h"

namespace ravelmoor {

void Fill(Surface& surface, Pixel colour);

// Brings the whole surface to one colour by filling only what was drawn
// since it last had that colour everywhere (all of it the first time), and
// starts a fresh record of drawn areas. The result is the same as Fill; a
// frame of a few pictures on black costs a few pictures, not a screen. A
// Surface::ForScreen nobody has written to counts as black already.
//
// The areas in `keep` are left as they are: the caller writes every pixel
// of them next (a picture drawn onto black, say), so filling them first
// would only be undone.
void ClearDrawn(Surface& surface, Pixel colour, const std::vector<PixelRect>& keep = {});

// Copies the item's pattern 0 with its top-left corner at (left, top),
// clipped to the surface; the item's key colour is left undrawn when the
// item is transparent.
void DrawPlain(Surface& surface, int left, int top, const PictureItem& item);

// Which vector width the kernels may use; the widest the processor runs
// unless a test or benchmark asks for a narrower one.
enum class KernelWidth { Widest, Sse2, Scalar };

// Adds the item's pattern, scaled by the intensity, onto the surface at
// (left, top), channel by channel with a ceiling of 255:
//   intensity <= 0        nothing is drawn
//   intensity 1 .. 254    d = min(255, d + (s * intensity) div 256)
//   intensity >= 255      d = min(255, d + s)
// Nothing is drawn for a zero-sized surface or item or a pattern index the
// item does not have. A transparent item's key-coloured pixels are skipped.
void DrawAdditive(Surface& surface, int left, int top, const PictureItem& item, int pattern,
                  int intensity, KernelWidth width = KernelWidth::Widest);

// The pixels DrawAdditive gives where the surface is black (kBlackPixel),
// written without reading the surface: every pixel of the item's area on
// the surface is set, a transparent item's key-coloured ones (and all of
// them at an intensity of 0 or below) to black. The first picture drawn
// into an area a frame has not drawn yet, with that area left uncleared.
void DrawAdditiveOntoBlack(Surface& surface, int left, int top, const PictureItem& item,
                           int pattern, int intensity, KernelWidth width = KernelWidth::Widest);

// The area of the surface an item placed at (left, top) covers: empty when
// the item is not drawn at all.
PixelRect DrawnArea(const Surface& surface, int left, int top, const PictureItem& item);

// The per-row kernel, exposed for the benchmark and its exactness check.
// keyRgb < 0 means no colour key.
void AddRowScaled(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb,
                  KernelWidth width = KernelWidth::Widest);
// The same row added onto black: `dest` is written, never read.
void AddRowScaledOntoBlack(Pixel* dest, const Pixel* source, int count, int intensity, long keyRgb,
                           KernelWidth width = KernelWidth::Widest);

}  // namespace ravelmoor
