#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of a private profile (INI) file, read and changed with the Win32 rules: section and key
// names match without regard to the case of single-byte ASCII letters, a line ends at CR LF, LF or
// a CR of its own, quotes around a value are taken off, and a value is cut at 4095 bytes. Texts are
// Shift_JIS; nothing here touches a file.

// A line of the text: where it begins, where its text ends and where the next one begins.
struct ProfileLine {
    size_t begin = 0, end = 0, next = 0;
};

std::vector<ProfileLine> SplitProfileLines(std::string_view text);

// The stored value of the key in the first section of its name, or nothing where either is
// missing; `lines` are the text's own.
std::optional<std::string> ProfileValue(std::string_view text,
                                        const std::vector<ProfileLine>& lines,
                                        std::string_view section, std::string_view key);

// The text with the key's value stored, every other line kept; the section or key is added where
// it is missing, in the text's own line ends. A value that reads as the one to store is left as it
// stands.
std::string WithProfileValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value);

// What a missing key reads as: the default cut as a value is, without the spaces at its end.
std::string ProfileDefault(std::string_view defaultText);

// Whether a section, key or value reads back as itself once stored.
bool IsStorableProfileSection(std::string_view section);
bool IsStorableProfileKey(std::string_view key);
bool IsStorableProfileValue(std::string_view value);
