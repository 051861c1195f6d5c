#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Code page 932 (Shift_JIS as Windows has it) to and from UTF-8. False when some character has no
// counterpart; *out is then unspecified.
bool SjisToUtf8(std::string_view sjis, std::string* out);
bool Utf8ToSjis(std::string_view utf8, std::string* out);

// Code page 932 that carries every Unicode text exactly, for names and texts that come from the
// user or the file system. A character that code page 932 cannot hold (é, 𠮷), or holds only as the
// bytes of another one (〜 and ～ both write 81 60, ¥ writes 5C), is written as two characters of
// the user-defined area (lead bytes F0 to F9) that together hold its code point; so are the
// private-use characters that area reads back as. Every other character keeps its code page 932
// bytes. False only for input that is no UTF-8.
bool Utf8ToSjisExact(std::string_view utf8, std::string* out);
// The inverse: false for bytes that are no character, and for user-defined characters that do
// not hold, in pairs, a code point that the writer would have written that way.
bool SjisExactToUtf8(std::string_view sjis, std::string* out);

// True for the first byte of a double-byte Shift_JIS character.
inline bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The bytes of the character at `i`: 4 for a pair that carries a code point, 2 for a double-byte
// character, else 1. A lead byte at the end counts as one byte.
size_t SjisCharLength(std::string_view sjis, size_t i);

// Where the last single-byte character among `bytes` stands in `sjis` from `from` on, or npos.
// `from` starts a character; the second byte of a double-byte one, which can have the value of
// "\", never counts.
size_t SjisFindLastOf(std::string_view sjis, std::string_view bytes, size_t from = 0);

// Where the first single-byte character `byte` stands in `sjis` from `from` on, or npos; as above,
// the second byte of a double-byte character never counts.
size_t SjisFind(std::string_view sjis, char byte, size_t from = 0);
