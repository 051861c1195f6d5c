/*
 * Holds the sjis_text table, its Encode function and the SjisText template against Utf8ToSjis and
 * Sjis, which serve as the reference. The first two tests walk code points and build the UTF-8
 * input with Utf8Of; the last compares whole literals.
 */
#include "platform/sjis_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/encoding.h"
#include "support/sjis.h"

namespace {

// Covers code points up to U+FFFF in one to three bytes: U+FF61 becomes EF BD A1. A larger one
// would not fit the three-byte form.
std::string Utf8Of(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

TEST(SjisText, EveryRowOfTheTableIsTheSystemsCodePage932) {
    char32_t previous = 0;
    for (const sjis_text::Mapping& m : sjis_text::kTable) {
        SCOPED_TRACE(Utf8Of(m.code));
        std::string want;
        ASSERT_TRUE(Utf8ToSjis(Utf8Of(m.code), &want));
        const std::string got{static_cast<char>(m.bytes >> 8), static_cast<char>(m.bytes & 0xFF)};
        EXPECT_EQ(got, want);
        // Starting from 0 and asking for strictly more refuses a repeated row as well as one out
        // of order.
        EXPECT_GT(m.code, previous) << "the table is kept in code point order, each row once";
        previous = m.code;
    }
}

TEST(SjisText, HalfWidthKatakanaAndAsciiAreOneByte) {
    for (char32_t code = 0xFF61; code <= 0xFF9F; ++code) {
        std::string want;
        ASSERT_TRUE(Utf8ToSjis(Utf8Of(code), &want));
        EXPECT_EQ(std::string(1, static_cast<char>(sjis_text::Encode(code))), want);
    }
    for (char32_t code = 1; code < 0x80; ++code)
        EXPECT_EQ(sjis_text::Encode(code), code);
}

TEST(SjisText, TextsComeOutAsTheirBytes) {
    // A second byte of 5C (ソ) and a backslash of its own stay what they are.
    EXPECT_EQ(SjisText<u8"ｾｯｼｮﾝの統計 \\ ～">, Sjis(u8"ｾｯｼｮﾝの統計 \\ ～"));
    EXPECT_EQ(SjisText<u8"ソ">, Sjis(u8"ソ"));
    EXPECT_EQ(std::string(SjisText<u8"">), "");
}

} // namespace
