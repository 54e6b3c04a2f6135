#pragma once

#include "gfx/picture.h"
#include "saver/show_content.h"

namespace ravelmoor {

// When the pictures of the sets after the title are decoded.
enum class Decoding {
    kNow,
    // As the show first needs them (ImageList::EnsurePictures): the title
    // and the background are decoded at once, for the first frame.
    kWhenNeeded,
};

// The show's own pictures and quotations, decoded from the bytes built into
// the program: eight sets in show order and the background.
ShowContent LoadBuiltInContent(Decoding decoding = Decoding::kNow);

// The About dialog's logo.
Picture LoadLogo();

}  // namespace ravelmoor
