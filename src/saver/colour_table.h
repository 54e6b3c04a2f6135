#pragma once

#include "gfx/colour.h"
#include "gfx/picture.h"

namespace ravelmoor {

// Builds the list's 256-entry table: sixteen fixed colours, then the
// colours of each picture of 8 bits or fewer in index order, each stored
// once (compared as whole 4-byte values) in the lowest free entry, until
// the table is full. Free entries stay 0. The list's pictures must be there.
void BuildColourTable(ImageList& list);

}  // namespace ravelmoor
