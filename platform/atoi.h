#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The C runtime's atoi over a byte string: blanks, one sign, ASCII digits up to the first other
// byte, 0 without digits. Saturates at the 32-bit bounds instead of overflowing.
int32_t Atoi(const char* text);
inline int32_t Atoi(const std::string& text) {
    return Atoi(text.c_str());
}

// The number that GetPrivateProfileIntA makes of a stored text, as the platform's own integer
// conversion reads it: as Atoi, but "0x", "0o" or "0b" after the sign starts hexadecimal, octal or
// binary digits (the prefix in lower case only: "0X10" is 0), and the value wraps modulo 2^32 as
// the platform's unsigned result does.
int32_t ParseProfileInt(std::string_view text);
