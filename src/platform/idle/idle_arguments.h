#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ravelmoor::idle {

// The idle time when `--idle` names none: ten minutes, as the desktops'
// own screen savers wait by default.
constexpr std::uint32_t kDefaultIdleSeconds = 600;
// The longest wait: its milliseconds fit the 32 bits the idle protocols
// carry (49 days).
constexpr std::uint32_t kLongestIdleSeconds = 4294967;

// Seconds written in decimal, 1 to kLongestIdleSeconds; nullopt otherwise.
std::optional<std::uint32_t> ParseIdleSeconds(std::string_view text);

// What `ravelmoor --idle [SECONDS]` asks for. `asked` when an argument is
// --idle; then the only other argument allowed is the number of seconds
// right after it, and `error` says, in one line, what is wrong otherwise.
struct IdleRequest {
    bool asked = false;
    std::uint32_t seconds = kDefaultIdleSeconds;
    std::string error;
};
IdleRequest ParseIdleRequest(std::span<const std::string_view> arguments);

}  // namespace ravelmoor::idle
