/*
 * Turns the command line into an IdleRequest. ParseIdleRequest finds the first --idle, takes a
 * number right after it through ParseIdleSeconds, and refuses whatever else is there. The first
 * problem met fills error and ends the parsing.
 */
#include "platform/idle/idle_arguments.h"

#include <algorithm>

namespace ravelmoor::idle {

std::optional<std::uint32_t> ParseIdleSeconds(std::string_view text) {
    // Seven digits reach 9999999 at most, so the sum below cannot overflow 32 bits. Leading zeros
    // count too: "00000600" is refused for its length.
    if (text.empty() || text.size() > 7) return std::nullopt;
    std::uint32_t seconds = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        seconds = seconds * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (seconds < 1 || seconds > kLongestIdleSeconds) return std::nullopt;
    return seconds;
}

IdleRequest ParseIdleRequest(std::span<const std::string_view> arguments) {
    IdleRequest request;
    const auto at = std::find(arguments.begin(), arguments.end(), std::string_view("--idle"));
    if (at == arguments.end()) return request;
    request.asked = true;
    // What follows --idle is its time when it looks like a number at all,
    // so a mistyped time is refused rather than taken for another switch.
    auto after = at + 1;
    // Only an optional sign and one digit are checked, so "-5" and "10m" pass here and are then
    // refused as bad times.
    const auto looksLikeNumber = [](std::string_view text) {
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
        return !text.empty() && text[0] >= '0' && text[0] <= '9';
    };
    if (after != arguments.end() && looksLikeNumber(*after)) {
        const auto seconds = ParseIdleSeconds(*after);
        if (!seconds) {
            request.error = "the idle time is no whole number of seconds from 1 to " +
                            std::to_string(kLongestIdleSeconds) + ": " + std::string(*after);
            return request;
        }
        request.seconds = *seconds;
        ++after;
    }
    // Starts from the beginning, so arguments before --idle are refused as well. For "--idle 300
    // x" the skipped range is the first two, and x gives the error.
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (it >= at && it < after) continue;
        request.error =
            *it == "--idle"
                ? std::string("--idle is given more than once")
                : "--idle takes nothing but the idle time in seconds, not " + std::string(*it);
        return request;
    }
    return request;
}

}  // namespace ravelmoor::idle
