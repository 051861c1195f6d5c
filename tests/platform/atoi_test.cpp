/*
 * Checks two readers of decimal text that differ beyond 32 bits: Atoi stops at the nearest limit,
 * while ParseProfileInt wraps around, so 2147483648 gives the maximum in one and the minimum in
 * the other. Both skip leading blanks, take one sign, stop at the first character that does not
 * fit and give 0 where no digit was read.
 */
#include "platform/atoi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/sjis.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Atoi, CRuntimeSemantics) {
    struct Case {
        std::string text;
        int32_t want;
    };
    // The literal after \xA0 is split because a hex escape would take the 1 as a further digit.
    // The value decides overflow, not the length: 42 behind many zeros is still 42.
    const Case kCases[] = {
        {"123", 123},
        {"007", 7},
        {"  42", 42},
        {"\t\n\v\f\r7", 7},
        {"+5", 5},
        {"-5", -5},
        {"-0", 0},
        {"--5", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"12abc", 12},
        {"1 2", 1},
        {"3.9", 3},
        {"0x1A", 0},
        {"abc", 0},
        {"", 0},
        {" ", 0},
        {"\xA0"
         "1",
         0},
        {Sjis(u8"１２"), 0},
        {Sjis(u8"1９"), 1},
        {Sjis(u8"　5"), 0},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"2147483648", kMax},
        {"-2147483649", kMin},
        {"99999999999999999999999", kMax},
        {"-99999999999999999999999", kMin},
        {"0000000000000000000000042", 42},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Atoi(c.text), c.want);
        EXPECT_EQ(Atoi(c.text.c_str()), c.want);
    }
}

// Stored texts as GetPrivateProfileIntA reads them: what Atoi reads, hexadecimal after "0x",
// octal after "0o" and binary after "0b" (lower-case prefixes only), and 32 bits kept of a longer
// number.
TEST(Atoi, ProfileIntegers) {
    struct Case {
        std::string text;
        int32_t want;
    };
    // 99999999999 less 23 * 4294967296 leaves 1215752191, and 0x123456789 loses its top digit. A
    // prefix must follow the blanks and sign directly, so "00x10" is read as decimal and stops at
    // the x. A digit outside the base ends the number: "0o78" gives 7 and "0b102" gives binary 10,
    // which is 2.
    const Case kCases[] = {
        {"123", 123},
        {"  -42", -42},
        {"+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"007", 7},
        {Sjis(u8"１２"), 0},
        {"2147483647", kMax},
        {"2147483648", kMin},
        {"-2147483648", kMin},
        {"-2147483649", kMax},
        {"4294967295", -1},
        {"4294967296", 0},
        {"4294967297", 1},
        {"99999999999", 1215752191},
        {"0x10", 16},
        {"0X10", 0},
        {"0xff", 255},
        {"0xFFFFFFFF", -1},
        {"0x80000000", kMin},
        {"0x123456789", 0x23456789},
        {"-0x10", -16},
        {"+0x10", 16},
        {" 0x7z", 7},
        {"0x", 0},
        {"0xg", 0},
        {"x10", 0},
        {"00x10", 0},
        {"0xAbC", 0xABC},
        {"0o17", 15},
        {"0o78", 7},
        {"0o8", 0},
        {"-0o10", -8},
        {"0O17", 0},
        {"0b101", 5},
        {"0b102", 2},
        {"0b2", 0},
        {"+0b11", 3},
        {"0B1", 0},
        {"0b", 0},
        {"0b11111111111111111111111111111111", -1},
        {"0b100000000000000000000000000000001", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseProfileInt(c.text), c.want);
    }
}

} // namespace
