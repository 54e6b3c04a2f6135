#include "platform/qt/host_options.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/qt/quoted_argument.h"

namespace ravelmoor::qt {
namespace {

struct OptionName {
    std::string_view name;   // as written after the dashes
    std::string_view usage;  // as the error message suggests it
};
constexpr std::array<OptionName, 5> kOptions = {{
    {"root", "--root"},
    {"window-id", "--window-id ID"},
    {"speed", "--speed N"},
    {"music", "--music"},
    {"no-music", "--no-music"},
}};

// "-name" and "--name" are the same option.
bool IsOption(std::string_view argument, std::string_view name) {
    if (!argument.starts_with('-')) return false;
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument == name;
}

bool NamesHostWindow(std::string_view argument) {
    return IsOption(argument, "root") || IsOption(argument, "window-id");
}

// Letters and digits only, in lower case: "Window_ID" and "windowid" both
// give "windowid".
std::string Skeleton(std::string_view text) {
    std::string skeleton;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            skeleton += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return skeleton;
}

// The option an argument was meant to be when it is not quite it: a dash
// more or less, a value joined with '=', another case, '_' or nothing in
// place of the inner '-'. Only arguments that begin with a dash count, so
// words and switches (/s, /c) stay what the command line rule makes them.
const OptionName* NearMiss(std::string_view argument) {
    if (!argument.starts_with('-')) return nullptr;
    const std::size_t start = argument.find_first_not_of('-');
    if (start == std::string_view::npos) return nullptr;
    std::string_view name = argument.substr(start);
    name = name.substr(0, name.find('='));
    const std::string skeleton = Skeleton(name);
    if (skeleton.empty()) return nullptr;
    for (const OptionName& option : kOptions) {
        if (skeleton == Skeleton(option.name)) {
            return IsOption(argument, option.name) ? nullptr : &option;
        }
    }
    return nullptr;
}

template <typename Number>
std::optional<Number> ParseWhole(std::string_view text, int base) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

HostArguments Refused(std::string error) {
    HostArguments result;
    result.error = std::move(error);
    return result;
}

}  // namespace

std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
    std::optional<std::uint32_t> id;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        id = ParseWhole<std::uint32_t>(text.substr(2), 16);
    } else {
        id = ParseWhole<std::uint32_t>(text, 10);
    }
    if (id == 0u) return std::nullopt;
    return id;
}

HostArguments ParseHostArguments(std::span<const std::string_view> arguments) {
    bool named = false;
    for (std::string_view argument : arguments) {
        if (const OptionName* meant = NearMiss(argument)) {
            return Refused("unknown option " + QuoteArgument(argument) + "; did you mean " +
                           std::string(meant->usage) + "?");
        }
        named = named || NamesHostWindow(argument);
    }
    if (!named) return {};

    HostOptions options;
    bool haveId = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool takesValue = IsOption(argument, "window-id") || IsOption(argument, "speed");
        if (takesValue && i + 1 == arguments.size()) {
            return Refused(std::string(argument) + " needs a value");
        }
        if (IsOption(argument, "root")) {
            options.root = true;
        } else if (IsOption(argument, "window-id")) {
            haveId = true;
            options.windowId = arguments[++i];
        } else if (IsOption(argument, "speed")) {
            const std::string_view value = arguments[++i];
            options.speed = ParseWhole<std::int32_t>(value, 10);
            if (!options.speed)
                return Refused("the speed is no whole number: " + QuoteArgument(value));
        } else if (IsOption(argument, "music")) {
            options.music = true;
        } else if (IsOption(argument, "no-music")) {
            options.music = false;
        } else {
            return Refused("unknown option in a host's window: " + QuoteArgument(argument));
        }
    }
    // A named window is the more exact of the two: XScreenSaver's settings
    // preview runs the saver's command, -root and all, with -window-id added.
    if (haveId) options.root = false;
    HostArguments result;
    result.options = std::move(options);
    return result;
}

}  // namespace ravelmoor::qt
