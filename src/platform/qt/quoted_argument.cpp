#include "platform/qt/quoted_argument.h"

#include <cstdio>

namespace ravelmoor::qt {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// when its first byte begins none (overlong forms and surrogates included).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

std::string Escape(unsigned char c) {
    switch (c) {
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        case '\'':
            return "\\'";
        case '\\':
            return "\\\\";
        default:
            break;
    }
    if (c < 0x20 || c >= 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        return hex;
    }
    return std::string(1, static_cast<char>(c));
}

}  // namespace

std::string QuoteArgument(std::string_view text, std::size_t most) {
    std::string quoted = "'";
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size() && characters < most) {
        const auto c = static_cast<unsigned char>(text[at]);
        const std::size_t sequence = c >= 0x80 ? Utf8SequenceLength(text.substr(at)) : 0;
        if (sequence > 0) {
            quoted.append(text.substr(at, sequence));
            at += sequence;
        } else {
            quoted += Escape(c);
            ++at;
        }
        ++characters;
    }
    quoted += '\'';
    if (at < text.size()) quoted += "... (" + std::to_string(text.size()) + " bytes)";
    return quoted;
}

}  // namespace ravelmoor::qt
