#include "platform/qt/host_options.h"

#include <charconv>

namespace ravelmoor::qt {
namespace {

// "-name" and "--name" are the same option.
bool IsOption(std::string_view argument, std::string_view name) {
    if (!argument.starts_with('-')) return false;
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument == name;
}

bool NamesHostWindow(std::string_view argument) {
    return IsOption(argument, "root") || IsOption(argument, "window-id");
}

template <typename Number>
std::optional<Number> ParseWhole(std::string_view text, int base) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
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
    HostArguments result;
    bool named = false;
    for (std::string_view argument : arguments) named = named || NamesHostWindow(argument);
    if (!named) return result;

    HostOptions options;
    bool haveRoot = false;
    bool haveId = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool takesValue = IsOption(argument, "window-id") || IsOption(argument, "speed");
        if (takesValue && i + 1 == arguments.size()) {
            result.error = std::string(argument) + " needs a value";
            return result;
        }
        if (IsOption(argument, "root")) {
            haveRoot = true;
        } else if (IsOption(argument, "window-id")) {
            haveId = true;
            options.windowId = arguments[++i];
        } else if (IsOption(argument, "speed")) {
            const std::string_view value = arguments[++i];
            options.speed = ParseWhole<std::int32_t>(value, 10);
            if (!options.speed) {
                result.error = "the speed is no whole number: '" + std::string(value) + "'";
                return result;
            }
        } else if (IsOption(argument, "music")) {
            options.music = true;
        } else {
            result.error = "unknown option in a host's window: '" + std::string(argument) + "'";
            return result;
        }
    }
    if (haveRoot && haveId) {
        result.error = "give either -root or -window-id, not both";
        return result;
    }
    options.root = haveRoot;
    result.options = std::move(options);
    return result;
}

}  // namespace ravelmoor::qt
