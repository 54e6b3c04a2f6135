#include "settings/ini_document.h"

#include <algorithm>

#include "settings/profile_rules.h"

namespace ravelmoor {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool SameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The section name of a header line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimProfileBlanks(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    const auto close = line.find(']');
    return TrimProfileBlanks(line.substr(0, close));
}

bool IsComment(std::string_view trimmed) {
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> SplitKeyValue(std::string_view line) {
    const std::string_view trimmed = TrimProfileBlanks(line);
    if (trimmed.empty() || IsComment(trimmed)) return std::nullopt;
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyValue{TrimProfileBlanks(trimmed.substr(0, equals)),
                    TrimProfileBlanks(trimmed.substr(equals + 1))};
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text, std::string_view newLineForNewFiles) {
    IniDocument doc;
    doc.newLine_ = std::string(newLineForNewFiles);
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        doc.byteOrderMark_ = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    const auto firstBreak = text.find('\n');
    if (firstBreak != std::string_view::npos) {
        doc.newLine_ = (firstBreak > 0 && text[firstBreak - 1] == '\r') ? "\r\n" : "\n";
    }
    doc.endsWithNewLine_ = text.empty() || text.back() == '\n';
    const bool crlf = doc.newLine_ == "\r\n";
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Only the carriage return of the file's own line break goes; any
        // other is part of the line and is written back as it was.
        if (crlf && end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        doc.lines_.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return doc;
}

std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (!name || !SameName(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !SectionName(lines_[end])) ++end;
        return Range{i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    const auto range = FindSection(section);
    if (!range) return std::nullopt;
    for (std::size_t i = range->begin; i < range->end; ++i) {
        const auto kv = SplitKeyValue(lines_[i]);
        if (kv && SameName(kv->key, key)) return std::string(kv->value);
    }
    return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string entry = std::string(key) + "=" + std::string(value);
    endsWithNewLine_ = true;
    const auto range = FindSection(section);
    if (!range) {
        std::string header;
        header.reserve(section.size() + 2);
        header += '[';
        header += section;
        header += ']';
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(entry));
        return;
    }
    for (std::size_t i = range->begin; i < range->end; ++i) {
        const auto kv = SplitKeyValue(lines_[i]);
        if (kv && SameName(kv->key, key)) {
            lines_[i] = std::move(entry);
            return;
        }
    }
    // After the section's last non-blank line, so a blank line that parts it
    // from the next section stays where it is.
    std::size_t at = range->end;
    while (at > range->begin && TrimProfileBlanks(lines_[at - 1]).empty()) --at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

std::string IniDocument::Serialise() const {
    std::string out;
    if (byteOrderMark_) out += kByteOrderMark;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        if (i + 1 < lines_.size() || endsWithNewLine_) out += newLine_;
    }
    return out;
}

}  // namespace ravelmoor
