#pragma once

#include <string>

namespace ravelmoor {

// Cuts a text into tokens at blanks, full stops, commas and semicolons, one
// token per request, consuming the text as it goes. With FKeepDelimiter set
// each token keeps the delimiter that ended it, so the tokens joined give
// back the text unchanged: the caption wrap depends on that.
class TStringTokeniser {
public:
    explicit TStringTokeniser(std::string text);

    bool HasMoreTokens() const { return !FText.empty(); }
    std::string NextToken();

    std::string FText;
    std::string FDelimiters;
    bool FKeepDelimiter = false;
};

}  // namespace ravelmoor
