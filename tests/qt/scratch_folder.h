#pragma once

#include <filesystem>
#include <string>

#include "../unit/temp_folder.h"

namespace ravelmoor::dialog_tests {

// A fresh folder under the system's temporary folder, removed afterwards.
using ScratchFolder = ::ravelmoor::testing::TempFolder;

using ::ravelmoor::testing::ReadWholeFile;
using ::ravelmoor::testing::WriteWholeFile;

}  // namespace ravelmoor::dialog_tests
