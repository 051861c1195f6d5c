#pragma once

#include <string>
#include <string_view>

// Code page 932 (Shift_JIS as Windows has it) to and from UTF-8. False when some character has no
// counterpart; *out is then unspecified.
bool SjisToUtf8(std::string_view sjis, std::string* out);
bool Utf8ToSjis(std::string_view utf8, std::string* out);

// True for the first byte of a double-byte Shift_JIS character.
inline bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
