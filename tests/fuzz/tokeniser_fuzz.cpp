// The caption wrap joins the tokens back together and measures them, so the
// tokeniser must hand back every byte exactly once, whatever the caption is.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/string_tokeniser.h"

namespace {

constexpr std::string_view kDelimiters = " .,;";

[[noreturn]] void Violated(const char* what, std::string_view token) {
    std::fprintf(stderr, "tokeniser: %s (token of %zu bytes: \"%.*s\")\n", what, token.size(),
                 static_cast<int>(token.size()), token.data());
    std::abort();
}

bool IsDelimiter(char c) { return kDelimiters.find(c) != std::string_view::npos; }

std::vector<std::string> Tokens(const std::string& text, bool keepDelimiter) {
    ravelmoor::StringTokeniser tokeniser(text);
    if (tokeniser.Delimiters() != kDelimiters) Violated("unexpected default delimiters", tokeniser.Delimiters());
    tokeniser.SetKeepDelimiter(keepDelimiter);
    std::vector<std::string> tokens;
    while (tokeniser.HasMoreTokens()) {
        // Each request consumes at least one byte, so there can never be more
        // tokens than bytes; more means the tokeniser is not moving on.
        if (tokens.size() >= text.size()) Violated("more tokens than bytes", text);
        tokens.push_back(tokeniser.NextToken());
    }
    return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Keeping the delimiters: nothing lost, nothing added, nothing empty, and
    // a delimiter only ever ends a token.
    const std::vector<std::string> kept = Tokens(text, true);
    std::string joined;
    for (const std::string& token : kept) {
        if (token.empty()) Violated("empty token while keeping delimiters", token);
        for (std::size_t i = 0; i + 1 < token.size(); ++i) {
            if (IsDelimiter(token[i])) Violated("delimiter inside a kept token", token);
        }
        joined += token;
    }
    if (joined != text) Violated("kept tokens do not join back into the text", joined);

    // Dropping them: the same cuts, each token without its delimiter.
    const std::vector<std::string> dropped = Tokens(text, false);
    if (dropped.size() != kept.size()) Violated("token count depends on keeping delimiters", text);
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        const std::string& token = dropped[i];
        for (const char c : token) {
            if (IsDelimiter(c)) Violated("delimiter in a token", token);
        }
        std::string expected = kept[i];
        if (IsDelimiter(expected.back())) expected.pop_back();
        if (token != expected) Violated("token differs from its kept form", token);
    }
    return 0;
}
