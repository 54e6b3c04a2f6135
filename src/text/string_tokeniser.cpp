#include "text/string_tokeniser.h"

#include <utility>

namespace ravelmoor {

StringTokeniser::StringTokeniser(std::string text, bool keepDelimiter)
    : text_(std::move(text)), keepDelimiter_(keepDelimiter) {}

std::string StringTokeniser::NextToken() {
    std::string token;
    std::size_t position = 0;
    while (position < text_.size()) {
        const char c = text_[position++];
        if (delimiters_.find(c) != std::string::npos) {
            if (keepDelimiter_) token.push_back(c);
            break;
        }
        token.push_back(c);
    }
    text_.erase(0, position);
    return token;
}

}  // namespace ravelmoor
