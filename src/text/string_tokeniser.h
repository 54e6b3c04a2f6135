#pragma once

#include <string>

namespace ravelmoor {

// Cuts a text into tokens at blanks, full stops, commas and semicolons, one
// token per request, consuming the text as it goes. When told to keep the
// delimiter, each token keeps the one that ended it, so the tokens joined
// give back the text unchanged: the caption wrap depends on that.
class StringTokeniser {
public:
    explicit StringTokeniser(std::string text, bool keepDelimiter = false);

    bool HasMoreTokens() const { return !text_.empty(); }
    std::string NextToken();

    // What is still to be cut.
    const std::string& Remaining() const { return text_; }
    const std::string& Delimiters() const { return delimiters_; }
    bool KeepsDelimiter() const { return keepDelimiter_; }
    void SetKeepDelimiter(bool keep) { keepDelimiter_ = keep; }

private:
    std::string text_;
    std::string delimiters_ = " .,;";
    bool keepDelimiter_ = false;
};

}  // namespace ravelmoor
