// The settings file is a text file people edit by hand; reading, changing
// and writing it back must never go wrong, whatever it holds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/ini_document.h"
#include "settings/profile_rules.h"

namespace {

using ravelmoor::IniDocument;

[[noreturn]] void Violated(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "settings file: %s [%.*s]\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

struct Probe {
    std::string section;
    std::string key;
};

// Names the program reads, odd ones, and a section and key cut out of the
// input itself so the fuzzer can reach lines that really match.
std::vector<Probe> ProbesFor(std::string_view text) {
    std::vector<Probe> probes = {{"GRAPHICS", "SPEED"}, {"Graphics", "density"}, {"COMMON", "IS_RUNNING"},
                                 {"MUSIC", "FILE"},     {"", ""},                {"A", "K"}};
    const auto open = text.find('[');
    if (open != std::string_view::npos) {
        const auto close = text.find(']', open);
        if (close != std::string_view::npos) {
            const std::string_view section = text.substr(open + 1, close - open - 1);
            const auto equals = text.find('=', close);
            const auto lineStart = text.rfind('\n', equals == std::string_view::npos ? 0 : equals);
            std::string_view key;
            if (equals != std::string_view::npos && lineStart != std::string_view::npos && lineStart > close) {
                key = text.substr(lineStart + 1, equals - lineStart - 1);
                while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.remove_prefix(1);
                while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
            }
            probes.push_back({std::string(section), std::string(key)});
        }
    }
    return probes;
}

// The integer rule written out plainly, to hold the parser against: leading
// blanks; then "$", "x", "X", "0x" or "0X" and at most eight significant hex
// digits (the 32 bits read as signed); or an optional sign and decimal digits
// within the signed 32-bit range. Anything else is the default.
std::int32_t ReferenceInt(std::string_view text, std::int32_t fallback) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    std::size_t prefix = 0;
    if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        prefix = 1;
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        prefix = 2;
    }
    if (prefix != 0) {
        std::string_view digits = text.substr(prefix);
        if (digits.empty()) return fallback;
        for (const char c : digits) {
            const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex) return fallback;
        }
        while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
        if (digits.size() > 8) return fallback;
        std::uint32_t value = 0;
        for (const char c : digits) {
            const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return fallback;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
        if (value > std::int64_t{1} << 32) value = std::int64_t{1} << 32;  // already out of range
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return fallback;
    }
    return static_cast<std::int32_t>(value);
}

void CheckProfileRules(std::string_view value) {
    for (const std::int32_t fallback : {0, 1, -7}) {
        const std::int32_t got = ravelmoor::ParseProfileInt(value, fallback);
        if (got != ReferenceInt(value, fallback)) Violated("ParseProfileInt disagrees with the rule", value);
    }
    if (ravelmoor::ParseProfileBool(value, false) != (ReferenceInt(value, 0) != 0)) {
        Violated("ParseProfileBool disagrees with the rule (default false)", value);
    }
    if (ravelmoor::ParseProfileBool(value, true) != (ReferenceInt(value, 1) != 0)) {
        Violated("ParseProfileBool disagrees with the rule (default true)", value);
    }

    // Unquoting only ever takes away blanks around the value and one pair of
    // matching quotes: what is left is a piece of the value itself.
    const std::string_view inner = ravelmoor::UnquoteProfileValue(value);
    if (inner.size() > value.size()) Violated("unquoted value is longer", value);
    if (inner.empty()) return;
    if (inner.data() < value.data() || inner.data() + inner.size() > value.data() + value.size()) {
        Violated("unquoted value is not a piece of the value", value);
    }
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::string_view before = value.substr(0, static_cast<std::size_t>(inner.data() - value.data()));
    std::string_view after = value.substr(before.size() + inner.size());
    while (!before.empty() && blank(before.front())) before.remove_prefix(1);
    while (!after.empty() && blank(after.back())) after.remove_suffix(1);
    const bool bare = before.empty() && after.empty();
    const bool quoted = before.size() == 1 && after.size() == 1 && before == after &&
                        (before == "\"" || before == "'");
    if (!bare && !quoted) Violated("unquoting took away more than blanks and one pair of quotes", value);
}

std::vector<std::optional<std::string>> Lookups(const IniDocument& doc, const std::vector<Probe>& probes) {
    std::vector<std::optional<std::string>> values;
    values.reserve(probes.size());
    for (const Probe& p : probes) values.push_back(doc.Find(p.section, p.key));
    return values;
}

// Every '\r' is part of a "\r\n", and the line breaks are either all "\r\n"
// or all "\n": a file in one consistent form, which must be written back
// byte for byte.
bool HasConsistentLineBreaks(std::string_view text) {
    bool sawCrLf = false;
    bool sawLf = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
        if (text[i] == '\n') (i > 0 && text[i - 1] == '\r' ? sawCrLf : sawLf) = true;
    }
    return !(sawCrLf && sawLf);
}

// The text's lines, after the byte order mark (no part of the first line),
// without line breaks and a last break. Carriage returns at a line's end are
// taken away too: the file is written with one kind of line break, so a
// stray '\r' before a break may go, and no reader sees it anyway.
std::vector<std::string_view> LinesOf(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A write changes one line of the file as it was read: it replaces the
// key's line, adds one line to its section, or adds the section with the key
// at the end.
void CheckOnlyOneLineChanged(std::string_view before, std::string_view after, std::string_view entry,
                             std::string_view header) {
    const auto old = LinesOf(before);
    const auto now = LinesOf(after);
    if (now.size() == old.size()) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old[i] == now[i]) continue;
            if (now[i] != entry) Violated("a write changed a line other than its key's", now[i]);
            ++changed;
        }
        if (changed > 1) Violated("a write changed more than one line", after);
        return;
    }
    if (now.size() == old.size() + 1) {
        std::size_t i = 0;
        while (i < old.size() && old[i] == now[i]) ++i;
        if (now[i] != entry) Violated("a write added a line that is not its key's", now[i]);
        for (; i < old.size(); ++i) {
            if (old[i] != now[i + 1]) Violated("a write changed lines after the added key", now[i + 1]);
        }
        return;
    }
    if (now.size() == old.size() + 2) {
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old[i] != now[i]) Violated("a write that adds a section changed an earlier line", now[i]);
        }
        if (now[old.size()] != header || now[old.size() + 1] != entry) {
            Violated("a new section was not added at the end with its key", after);
        }
        return;
    }
    Violated("a write changed the number of lines by more than two", after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniDocument doc = IniDocument::Parse(text, "\n");

    const std::string untouched = doc.Serialise();
    if (HasConsistentLineBreaks(text) && untouched != text) {
        Violated("an unchanged file was not written back as it was", untouched);
    }

    const std::vector<Probe> probes = ProbesFor(text);
    const auto values = Lookups(doc, probes);
    for (const auto& value : values) {
        if (value) CheckProfileRules(*value);
    }
    CheckProfileRules(text.substr(0, 64));

    // Write one setting the way the program does; the value depends on the
    // input so both a fresh key and a replaced one are seen.
    constexpr std::string_view kSection = "GRAPHICS";
    constexpr std::string_view kKey = "SPEED";
    const std::string written = std::to_string(size % 100);
    doc.Set(kSection, kKey, written);
    const std::string after = doc.Serialise();
    CheckOnlyOneLineChanged(text, after, std::string(kKey) + "=" + written,
                            "[" + std::string(kSection) + "]");

    if (doc.Find(kSection, kKey) != written) Violated("the written key does not read back", after);
    const auto valuesAfterSet = Lookups(doc, probes);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (SameName(probes[i].section, kSection) && SameName(probes[i].key, kKey)) continue;
        if (valuesAfterSet[i] != values[i]) Violated("a write changed another key's value", probes[i].key);
    }

    // And the same through the file: write it out, read it in again.
    const IniDocument again = IniDocument::Parse(after, "\n");
    if (again.Find(kSection, kKey) != written) Violated("the written key does not read back from the file", after);
    if (Lookups(again, probes) != valuesAfterSet) Violated("a key reads differently from the written file", after);
    if (ravelmoor::ParseProfileInt(*again.Find(kSection, kKey), -1) != static_cast<std::int32_t>(size % 100)) {
        Violated("the written number does not parse back", after);
    }
    return 0;
}
