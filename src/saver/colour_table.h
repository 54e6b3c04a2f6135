#pragma once

#include "gfx/colour.h"
#include "gfx/picture.h"

namespace ravelmoor {

// Builds the list's 256-entry table: sixteen fixed colours, then the
// colours of each picture of 8 bits or fewer in index order, each stored
// once (compared as whole 4-byte values) in the lowest free entry, until
// the table is full. Free entries stay 0.
void BuildColourTable(ImageList& list);

// The display's two colour tables: the one in use and the one it loads
// first while it rebuilds lost surfaces. Both always hold the current set's
// colours. They shape what is seen only on a 256-colour display.
struct DisplayColourTables {
    ColourTable current{};
    ColourTable fallback{};
    int loads = 0;

    void Load(const ColourTable& table) {
        current = table;
        fallback = table;
        ++loads;
    }
};

}  // namespace ravelmoor
