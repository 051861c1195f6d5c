#pragma once

#include <cstdint>
#include <string>

// The C runtime's atoi over a byte string: blanks, one sign, ASCII digits up to the first other
// byte, 0 without digits. Saturates at the 32-bit bounds instead of overflowing.
int32_t Atoi(const char* text);
inline int32_t Atoi(const std::string& text) {
    return Atoi(text.c_str());
}
