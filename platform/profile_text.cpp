#include "platform/profile_text.h"

#include <optional>
#include <string_view>
#include <vector>

#include "platform/encoding.h"

namespace {

constexpr size_t kMaxTextBytes = 4095;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The platform strips only spaces from the end of a default text: a tab there stays.
std::string_view TrimSpacesAtEnd(std::string_view text) {
    while (text.ends_with(' '))
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return TrimEnd(text);
}

// A value also loses the control characters at its end, such as the ^Z that closes a file of an
// old DOS editor. No second byte of a double-byte character is one.
bool IsTrimmedAtValueEnd(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimValue(std::string_view text) {
    text = Trim(text);
    while (!text.empty() && IsTrimmedAtValueEnd(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

bool IsQuoted(std::string_view text) {
    return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only single-byte letters fold: a double-byte character matches itself alone, whatever its
// second byte.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size();) {
        const size_t n = IsSjisLeadByte(static_cast<unsigned char>(a[i])) ? 2 : 1;
        if (n == 1 ? AsciiLower(a[i]) != AsciiLower(b[i]) : a.compare(i, n, b, i, n) != 0)
            return false;
        i += n;
    }
    return true;
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// The text as a C string of the caller's 4096-byte buffer would hold it.
std::string Cut(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    return std::string(text.substr(0, kMaxTextBytes));
}

// A line of the file: its text is [begin, end), its line end [end, next).
size_t BodyStart(std::string_view text) {
    return text.starts_with(kBom) ? kBom.size() : 0;
}

// A line ends at CR LF, LF or a CR of its own, so that a file with CR line ends, or with CR CR LF
// ones (converted twice), reads as the platform reads it.
std::vector<ProfileLine> SplitLines(std::string_view text) {
    std::vector<ProfileLine> lines;
    for (size_t begin = BodyStart(text); begin < text.size();) {
        const size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.push_back({begin, text.size(), text.size()});
            break;
        }
        const bool crlf = text.compare(end, 2, "\r\n") == 0;
        lines.push_back({begin, end, end + (crlf ? 2 : 1)});
        begin = lines.back().next;
    }
    return lines;
}

// New lines follow the file's own convention: the line end of its first LF, else CR when it has
// CRs; a file without any gets the platform's CR LF.
std::string_view LineEndOf(std::string_view text) {
    const size_t lf = text.find('\n');
    if (lf != std::string_view::npos)
        return lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
    return text.find('\r') != std::string_view::npos ? "\r" : "\r\n";
}

bool EndsInLineEnd(std::string_view text) {
    return text.ends_with('\n') || text.ends_with('\r');
}

// Where a key stands, or would go, in the first section of its name.
struct Location {
    std::optional<size_t> lastLineOfSection; // the header or the section's last key line
    std::optional<size_t> keyLine;
    size_t valueBegin = 0; // just after the key line's "="
};

std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (!line.starts_with('['))
        return std::nullopt;
    const size_t close = SjisFind(line, ']', 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

Location Locate(std::string_view text, const std::vector<ProfileLine>& lines,
                std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    Location where;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        if (const auto name = SectionName(line)) {
            // Only the first section of the name counts; a later duplicate is ignored.
            if (inSection)
                break;
            if (EqualsIgnoringCase(*name, section)) {
                inSection = true;
                where.lastLineOfSection = i;
            }
            continue;
        }
        const std::string_view trimmed = Trim(line);
        const size_t equals = trimmed.find('=');
        if (!inSection || trimmed.starts_with(';') || equals == std::string_view::npos)
            continue;
        where.lastLineOfSection = i;
        if (!where.keyLine && EqualsIgnoringCase(Trim(trimmed.substr(0, equals)), key)) {
            where.keyLine = i;
            where.valueBegin = lines[i].begin + line.find('=') + 1;
        }
    }
    return where;
}

// Quotation marks of either kind around the value are taken off.
std::string DecodeValue(std::string_view stored) {
    stored = TrimValue(stored);
    if (IsQuoted(stored))
        stored = stored.substr(1, stored.size() - 2);
    return Cut(stored);
}

// Quotes keep what reading takes off the ends (blanks, control characters, quotes of the text's
// own) on the text.
std::string EncodeValue(std::string_view value) {
    const bool needsQuotes =
        !value.empty() &&
        (IsBlank(value.front()) || IsTrimmedAtValueEnd(value.back()) || IsQuoted(value));
    std::string encoded;
    encoded.reserve(value.size() + 2);
    if (needsQuotes)
        encoded.push_back('"');
    encoded.append(value);
    if (needsQuotes)
        encoded.push_back('"');
    return encoded;
}

// The text of the stored value, or nothing when the section or key is missing.
std::optional<std::string> Lookup(std::string_view text, const std::vector<ProfileLine>& lines,
                                  std::string_view section, std::string_view key) {
    const Location where = Locate(text, lines, section, key);
    if (!where.keyLine)
        return std::nullopt;
    return DecodeValue(text.substr(where.valueBegin, lines[*where.keyLine].end - where.valueBegin));
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::vector<ProfileLine> lines = SplitLines(text);
    const Location where = Locate(text, lines, section, key);
    const std::string_view eol = LineEndOf(text);
    const std::string encoded = EncodeValue(value);
    std::string result;
    // A value that reads as the one to store is left as it stands, quotes and blanks and all.
    if (where.keyLine && DecodeValue(text.substr(where.valueBegin, lines[*where.keyLine].end -
                                                                       where.valueBegin)) == value)
        return std::string(text);
    if (where.keyLine) {
        result.append(text.substr(0, where.valueBegin));
        result.append(encoded);
        result.append(text.substr(lines[*where.keyLine].end));
        return result;
    }
    const std::string keyLine = std::string(Trim(key)) + "=" + encoded + std::string(eol);
    if (where.lastLineOfSection) {
        const ProfileLine& anchor = lines[*where.lastLineOfSection];
        result.append(text.substr(0, anchor.next));
        if (anchor.next == anchor.end)
            result.append(eol);
        result.append(keyLine);
        result.append(text.substr(anchor.next));
        return result;
    }
    result.append(text);
    if (text.size() > BodyStart(text) && !EndsInLineEnd(text))
        result.append(eol);
    result.append("[").append(Trim(section)).append("]").append(eol);
    result.append(keyLine);
    return result;
}

// A section is stored only where its header reads back as its name: no "]" of its own, and no
// lead byte at its end that would take the closing "]" for its second byte.
bool IsStorableSection(std::string_view section) {
    section = Trim(section);
    std::string header = "[";
    header.append(section).push_back(']');
    return !section.empty() && !HasLineBreakOrNul(section) && SectionName(header) == section;
}

// A key that would read back as another key, a comment or a section header is not stored.
bool IsStorableKey(std::string_view key) {
    key = Trim(key);
    return !key.empty() && !HasLineBreakOrNul(key) && key.find('=') == std::string_view::npos &&
           !key.starts_with('[') && !key.starts_with(';');
}

} // namespace

std::vector<ProfileLine> SplitProfileLines(std::string_view text) {
    return SplitLines(text);
}

std::optional<std::string> ProfileValue(std::string_view text,
                                        const std::vector<ProfileLine>& lines,
                                        std::string_view section, std::string_view key) {
    return Lookup(text, lines, section, key);
}

std::string WithProfileValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value) {
    return WithValue(text, section, key, value);
}

std::string ProfileDefault(std::string_view defaultText) {
    return std::string(TrimSpacesAtEnd(Cut(defaultText)));
}

bool IsStorableProfileSection(std::string_view section) {
    return IsStorableSection(section);
}

bool IsStorableProfileKey(std::string_view key) {
    return IsStorableKey(key);
}

bool IsStorableProfileValue(std::string_view value) {
    return !HasLineBreakOrNul(value);
}
