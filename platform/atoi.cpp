/*
 * Reads integers from the front of a text in two ways that share the skipping of blanks and sign.
 * Atoi clamps at the 32-bit bounds, while ParseProfileInt accepts a base prefix and lets the value
 * wrap. Both stop quietly at the first character that is no digit.
 */
#include "platform/atoi.h"

#include <limits>

namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text after the leading blanks and one sign.
std::string_view AfterSign(std::string_view text, bool* negative) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    *negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    return text;
}

// A digit of any base up to 36: letters of either case count from 10.
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

uint32_t BaseOfPrefix(std::string_view digits) {
    if (digits.size() < 2 || digits[0] != '0')
        return 10;
    switch (digits[1]) {
    case 'x':
        return 16;
    case 'o':
        return 8;
    case 'b':
        return 2;
    default:
        return 10;
    }
}

} // namespace

int32_t Atoi(const char* text) {
    bool negative;
    const std::string_view digits = AfterSign(text, &negative);
    // One above the largest int32_t, so that "-2147483648" keeps its full magnitude. Clamping to
    // it after each digit also keeps the 64-bit value from overflowing, however long the text.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t value = 0;
    for (size_t i = 0; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        value = value * 10 + (digits[i] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return value >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

int32_t ParseProfileInt(std::string_view text) {
    bool negative;
    std::string_view digits = AfterSign(text, &negative);
    const uint32_t base = BaseOfPrefix(digits);
    // Each prefix that changes the base is two characters long.
    if (base != 10)
        digits.remove_prefix(2);
    uint32_t value = 0; // unsigned, so that it wraps
    for (const char c : digits) {
        const int digit = DigitValue(c);
        // A digit too large for the base ends the number as a letter would: "0b12" gives 1.
        if (digit < 0 || static_cast<uint32_t>(digit) >= base)
            break;
        value = value * base + static_cast<uint32_t>(digit);
    }
    // Negation is done unsigned, so it wraps as well: "-1" becomes 4294967295, which converts to
    // -1.
    return static_cast<int32_t>(negative ? 0u - value : value);
}
