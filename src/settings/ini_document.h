#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelmoor {

// The text of an INI file as lines, so that a write changes one line and
// keeps every other section, key, comment and stray line exactly as it was.
// Section and key names match without regard to case; blanks around names,
// the equals sign and values do not count.
class IniDocument {
public:
    static IniDocument Parse(std::string_view text, std::string_view newLineForNewFiles);

    // The raw value (blanks trimmed, quotes kept) of the first matching key
    // in the first matching section.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // Replaces the first matching key's line, or adds the key at the end of
    // its section, or adds the section at the end of the text.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    std::string Serialise() const;

private:
    // Index range [begin, end) of the lines inside the first matching section
    // (after its header), or nullopt when it is absent.
    struct Range {
        std::size_t begin;
        std::size_t end;
    };
    std::optional<Range> FindSection(std::string_view section) const;

    std::vector<std::string> lines_;
    std::string newLine_;
    bool byteOrderMark_ = false;
    bool endsWithNewLine_ = true;
};

}  // namespace ravelmoor
