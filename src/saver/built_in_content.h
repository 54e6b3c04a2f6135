#pragma once

#include "gfx/picture.h"
#include "saver/show_content.h"

namespace ravelmoor {

// The show's own pictures and quotations, decoded from the bytes built into
// the program: eight sets in show order and the background.
ShowContent LoadBuiltInContent();

// The About dialog's logo.
Picture LoadLogo();

}  // namespace ravelmoor
