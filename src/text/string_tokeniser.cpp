#include "text/string_tokeniser.h"

#include <utility>

namespace ravelmoor {

TStringTokeniser::TStringTokeniser(std::string text)
    : FText(std::move(text)), FDelimiters(" .,;"), FKeepDelimiter(false) {}

std::string TStringTokeniser::NextToken() {
    std::string token;
    std::size_t position = 0;
    while (position < FText.size()) {
        const char c = FText[position++];
        if (FDelimiters.find(c) != std::string::npos) {
            if (FKeepDelimiter) token.push_back(c);
            break;
        }
        token.push_back(c);
    }
    FText.erase(0, position);
    return token;
}

}  // namespace ravelmoor
