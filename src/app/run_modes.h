#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace ravelmoor {

struct RunModes {
    bool show = false;
    bool setup = false;

    bool Any() const { return show || setup; }
};

// Every argument counts by its first two characters, A to Z folded:
// "/s" asks for the show, "/c" for the set-up dialog, anything else
// (the preview's "/p", "/a", no argument) for nothing.
RunModes ExamineArguments(std::span<const std::string_view> arguments);
RunModes ExamineArguments(int argc, const char* const* argv);

}  // namespace ravelmoor
