#include "platform/half_width_digits.h"

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "support/sjis.h"

namespace {

// A character that code page 932 lacks, as the exact form writes it.
std::string Exact(const char8_t* utf8) {
    std::string sjis;
    EXPECT_TRUE(Utf8ToSjisExact(reinterpret_cast<const char*>(utf8), &sjis));
    return sjis;
}

TEST(HalfWidthDigits, FullWidthDigitsBecomeAsciiAndNothingElseChanges) {
    const struct {
        const char* name;
        std::string in;
        std::string want;
    } kCases[] = {
        {"every digit", Sjis(u8"０１２３４５６７８９"), "0123456789"},
        {"mixed with ASCII", Sjis(u8"２０2６"), "2026"},
        {"a full-width minus and letters stay", Sjis(u8"－１Ａ"),
         Sjis(u8"－") + "1" + Sjis(u8"Ａ")},
        // ＾ (81 4F) and ｙ (82 99) share a byte with ０ and its lead.
        {"neighbours in the code page", Sjis(u8"＾ｙ／"), Sjis(u8"＾ｙ／")},
        // ≠ is 81 82: its second byte and the O after it are not ０ (82 4F).
        {"82 as a second byte", Sjis(u8"≠O"), Sjis(u8"≠O")},
        {"after a double-byte character", Sjis(u8"表０"), Sjis(u8"表") + "0"},
        {"a pair that carries a code point", Exact(u8"𠮷１"), Exact(u8"𠮷") + "1"},
        {"a lead byte at the end", std::string("1\x82"), std::string("1\x82")},
        {"empty", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HalfWidthDigits(c.in), c.want);
    }
}

} // namespace
