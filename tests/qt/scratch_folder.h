#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../unit/temp_folder.h"

namespace ravelmoor::dialog_tests {

// A fresh folder under the system's temporary folder, removed afterwards.
using ScratchFolder = ::ravelmoor::testing::TempFolder;

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWhole(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace ravelmoor::dialog_tests
