#include "platform/qt/host_options.h"

#include <array>
#include <cctype>
#include <charconv>

#include "app/run_modes.h"
#include "platform/qt/quoted_argument.h"

namespace ravelmoor::qt {
namespace {

constexpr std::array<HostOption, 5> kOptions = {{
    {HostOptionId::Root, "root", "",
     "draw into the window named by XSCREENSAVER_WINDOW\n"
     "(hex or decimal), or into the root window"},
    {HostOptionId::WindowId, "window-id", "ID",
     "draw into the window ID (hex 0x... or decimal);\n"
     "it wins over -root"},
    {HostOptionId::Speed, "speed", "N",
     "the speed for this run (1 slow to 25 fast); the\n"
     "settings file's SPEED otherwise"},
    {HostOptionId::Music, "music", "", "play the settings file's music (FILE) in this run"},
    {HostOptionId::NoMusic, "no-music", "", "stay silent in this run"},
}};

// Where --help starts the description of an option.
constexpr std::size_t kHelpColumn = 27;

// "-name" and "--name" are the same option.
bool IsOption(std::string_view argument, std::string_view name) {
    if (!argument.starts_with('-')) return false;
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument == name;
}

// The table's option an argument is, exactly; nullptr for anything else.
const HostOption* OptionNamed(std::string_view argument) {
    for (const HostOption& option : kOptions) {
        if (IsOption(argument, option.name)) return &option;
    }
    return nullptr;
}

// The option as the error message suggests it: "--speed N".
std::string Usage(const HostOption& option) {
    std::string usage = "--" + std::string(option.name);
    if (!option.value.empty()) usage += " " + std::string(option.value);
    return usage;
}

bool NamesHostWindow(std::string_view argument) {
    const HostOption* option = OptionNamed(argument);
    return option && (option->id == HostOptionId::Root || option->id == HostOptionId::WindowId);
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
const HostOption* NearMiss(std::string_view argument) {
    if (!argument.starts_with('-')) return nullptr;
    const std::size_t start = argument.find_first_not_of('-');
    if (start == std::string_view::npos) return nullptr;
    std::string_view name = argument.substr(start);
    name = name.substr(0, name.find('='));
    const std::string skeleton = Skeleton(name);
    if (skeleton.empty()) return nullptr;
    for (const HostOption& option : kOptions) {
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

std::span<const HostOption> HostOptionTable() { return kOptions; }

std::string HostOptionsHelp() {
    std::string help;
    for (const HostOption& option : kOptions) {
        std::string names = "  -" + std::string(option.name) + ", --" + std::string(option.name);
        if (!option.value.empty()) names += " " + std::string(option.value);
        // A description starts on the names' line when they leave room.
        if (names.size() < kHelpColumn) {
            help += names + std::string(kHelpColumn - names.size(), ' ');
        } else {
            help += names + "\n" + std::string(kHelpColumn, ' ');
        }
        std::string_view lines = option.help;
        for (std::size_t end; (end = lines.find('\n')) != std::string_view::npos;) {
            help += std::string(lines.substr(0, end)) + "\n" + std::string(kHelpColumn, ' ');
            lines.remove_prefix(end + 1);
        }
        help += std::string(lines) + "\n";
    }
    return help;
}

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
        if (const HostOption* meant = NearMiss(argument)) {
            return Refused("unknown option " + QuoteArgument(argument) + "; did you mean " +
                           Usage(*meant) + "?");
        }
        named = named || NamesHostWindow(argument);
    }
    if (!named) {
        // Beside /s or /c an argument that is no switch has no effect. With
        // neither, an option for a host's window would end the program at
        // once without a word.
        if (ExamineArguments(arguments).Any()) return {};
        for (std::string_view argument : arguments) {
            if (const HostOption* option = OptionNamed(argument)) {
                return Refused(Usage(*option) +
                               " works only in a host's window, with -root or -window-id");
            }
        }
        return {};
    }

    HostOptions options;
    bool haveId = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const HostOption* option = OptionNamed(argument);
        if (!option) {
            return Refused("unknown option in a host's window: " + QuoteArgument(argument));
        }
        std::string_view value;
        if (!option->value.empty()) {
            if (i + 1 == arguments.size()) return Refused(std::string(argument) + " needs a value");
            value = arguments[++i];
        }
        switch (option->id) {
            case HostOptionId::Root:
                options.root = true;
                break;
            case HostOptionId::WindowId:
                haveId = true;
                options.windowId = value;
                break;
            case HostOptionId::Speed:
                options.speed = ParseWhole<std::int32_t>(value, 10);
                if (!options.speed)
                    return Refused("the speed is no whole number: " + QuoteArgument(value));
                break;
            case HostOptionId::Music:
                options.music = true;
                break;
            case HostOptionId::NoMusic:
                options.music = false;
                break;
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
