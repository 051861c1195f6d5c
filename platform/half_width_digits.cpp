/*
 * Walks the text one Shift_JIS character at a time, so a byte pair that straddles two characters
 * is never taken for a digit.
 */
#include "platform/half_width_digits.h"

#include "platform/encoding.h"

namespace {

// Code page 932 writes ０ to ９ as 82 4F to 82 58.
constexpr unsigned char kFullWidthLead = 0x82;
constexpr unsigned char kFullWidthZero = 0x4F;
constexpr unsigned char kFullWidthNine = 0x58;

} // namespace

std::string HalfWidthDigits(std::string_view sjis) {
    std::string half;
    // Digits only shrink, from two bytes to one, so the input's size suffices.
    half.reserve(sjis.size());
    for (size_t i = 0; i < sjis.size();) {
        const size_t length = SjisCharLength(sjis, i);
        const auto lead = static_cast<unsigned char>(sjis[i]);
        const auto trail = length == 2 ? static_cast<unsigned char>(sjis[i + 1]) : 0;
        // The trail bytes run in digit order: 82 52 gives 0x52 - 0x4F = 3, hence '3'.
        if (length == 2 && lead == kFullWidthLead && trail >= kFullWidthZero &&
            trail <= kFullWidthNine)
            half.push_back(static_cast<char>('0' + (trail - kFullWidthZero)));
        else
            half.append(sjis.substr(i, length));
        i += length;
    }
    return half;
}
