#include "app/run_modes.h"

namespace ravelmoor {
namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

RunModes ExamineArguments(std::span<const std::string_view> arguments) {
    RunModes modes;
    for (std::string_view argument : arguments) {
        if (argument.size() < 2 || argument[0] != '/') continue;
        const char letter = FoldCase(argument[1]);
        if (letter == 's') modes.show = true;
        if (letter == 'c') modes.setup = true;
    }
    return modes;
}

RunModes ExamineArguments(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return ExamineArguments(arguments);
}

}  // namespace ravelmoor
