/*
 * Checks conversion between UTF-8 and Shift_JIS in two forms, and the character stepping that path
 * code builds on. The plain pair of functions fails on text that code page 932 cannot hold. The
 * exact pair keeps the code page's bytes where they are exact and otherwise writes a character as
 * two double-byte characters from the user-defined area, four bytes that come back as the same
 * code point. SjisCharLength counts such a pair as one character, SjisFindLastOf looks for
 * separators between characters, and NativePath turns the exact form into the name used on disk.
 */
#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/native_path.h"
#include "support/sjis.h"

namespace {

// In C++20 a u8 literal is made of char8_t and does not convert to std::string by itself. The cast
// keeps the bytes as they are; the text ends at its first NUL.
std::string U8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(Encoding, CodePage932RoundTrip) {
    struct Case {
        std::string utf8;
        std::string sjis;
    };
    // The bytes are spelt out rather than made with Sjis(), so the table does not depend on
    // another converter.
    const Case kCases[] = {
        {U8(u8"～"), "\x81\x60"},
        {U8(u8"表"), "\x95\x5C"},
        {U8(u8"接続が確立しました。"),
         "\x90\xDA\x91\xB1\x82\xAA\x8A\x6D\x97\xA7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
        {U8(u8"ｾｯｼｮﾝの統計"), "\xBE\xAF\xBC\xAE\xDD\x82\xCC\x93\x9D\x8C\x76"},
        {U8(u8"セッションの統計"),
         "\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x82\xCC\x93\x9D\x8C\x76"},
        {"C:\\LOGS\\Modemlog.txt", "C:\\LOGS\\Modemlog.txt"},
        {"", ""},
        // Single bytes that the code page's own table maps, and iconv's does not.
        {"\xC2\x80", "\x80"},
        {U8(u8"\uF8F0"), "\xA0"},
        {U8(u8"\uF8F1"), "\xFD"},
        {U8(u8"\uF8F2"), "\xFE"},
        {U8(u8"\uF8F3"), "\xFF"},
        {U8(u8"a\u0080表\uF8F3b"), "a\x80\x95\x5C\xFF"
                                   "b"},
        {U8(u8"÷"), "\x81\x80"}, // 80 as a second byte is part of its character
        {U8(u8"\u0080\u0080"), "\x80\x80"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.utf8);
        std::string out;
        ASSERT_TRUE(Utf8ToSjis(c.utf8, &out));
        EXPECT_EQ(out, c.sjis);
        ASSERT_TRUE(SjisToUtf8(c.sjis, &out));
        EXPECT_EQ(out, c.utf8);
        // For text that the code page holds exactly, the exact form must not differ from the plain
        // one by a single byte.
        ASSERT_TRUE(Utf8ToSjisExact(c.utf8, &out)) << "names keep these bytes";
        EXPECT_EQ(out, c.sjis);
        ASSERT_TRUE(SjisExactToUtf8(c.sjis, &out));
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(Encoding, UnconvertibleTextFails) {
    std::string out;
    // The failures are a lead byte with nothing after it, an unassigned pair, and a lead byte
    // before 20, which cannot be a second byte. The last two rows put a valid single byte first,
    // so the check must go on past it.
    for (const char* sjis :
         {"\x81", "abc\x95", "\x85\x40", "\x81\x20", "\x80\x81", "\xFF\x85\x40"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(sjis)));
        EXPECT_FALSE(SjisToUtf8(sjis, &out));
    }
    // The code page has no emoji, and C3 alone is a UTF-8 sequence cut short.
    EXPECT_FALSE(Utf8ToSjis(U8(u8"\U0001F600"), &out));
    EXPECT_FALSE(Utf8ToSjis("\xC3", &out));
}

TEST(Encoding, LeadBytes) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        // Between the two ranges lie A0 and the half-width katakana A1 to DF, which are single
        // bytes; 80 and FD to FF are single bytes as well.
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        EXPECT_EQ(IsSjisLeadByte(static_cast<unsigned char>(c)), lead);
    }
}

// The single-byte characters of a Shift_JIS text, which is where a path splitter looks.
std::string SingleBytes(const std::string& sjis) {
    std::string singles;
    // Stepping by whole characters keeps out the 5C inside 表 (95 5C). The loop relies on
    // SjisCharLength giving at least 1 inside the text.
    for (size_t i = 0; i < sjis.size(); i += SjisCharLength(sjis, i)) {
        if (SjisCharLength(sjis, i) == 1)
            singles += sjis[i];
    }
    return singles;
}

TEST(ExactEncoding, EveryNameComesBackAsItselfAndLookAlikesStayApart) {
    struct Case {
        const char8_t* name;
        const char8_t* lookAlike; // what code page 932 alone would give back, or nullptr
        bool plain;               // code page 932 holds it exactly: its bytes are kept
    };
    // The first rows hold characters that a code page 932 conversion commonly folds into a
    // neighbour, such as ¥ into a backslash. Two files whose names differ in just that character
    // must not end up as one.
    const Case kCases[] = {
        {u8"ログ〜12月.txt", u8"ログ～12月.txt", false},
        {u8"log−.txt", u8"log－.txt", false},
        {u8"log‖.txt", u8"log∥.txt", false},
        {u8"log¢.txt", u8"log￠.txt", false},
        {u8"log£.txt", u8"log￡.txt", false},
        {u8"log¬.txt", u8"log￢.txt", false},
        {u8"log¥.txt", u8"log\\.txt", false},
        {u8"log‾.txt", u8"log~.txt", false},
        {u8"log—.txt", u8"log―.txt", false},
        {u8"logé.txt", u8"log?.txt", false},
        {u8"log𠮷.txt", u8"log?.txt", false},
        {u8"log😀.txt", u8"log?.txt", false},
        {u8"log\uE000.txt", nullptr, false}, // reads back from the user-defined area
        {u8"log\uE757.txt", nullptr, false},
        {u8"ログ～12月.txt", nullptr, true},
        {u8"log∥－￠\\~―.txt", nullptr, true},
        {u8"表ソ能.txt", nullptr, true},
        {u8"記録/ﾓﾃﾞﾑ.log", nullptr, true},
        {u8"log\u0080é.txt", u8"log\u0080?.txt", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(U8(c.name));
        std::string sjis, back;
        ASSERT_TRUE(Utf8ToSjisExact(U8(c.name), &sjis));
        ASSERT_TRUE(SjisExactToUtf8(sjis, &back));
        EXPECT_EQ(back, U8(c.name));
        // A pair is made of valid double-byte characters, so the plain decoder accepts it too,
        // though it yields other characters than the name's.
        EXPECT_TRUE(SjisToUtf8(sjis, &back)) << "stays code page 932 text";
        if (c.lookAlike != nullptr) {
            std::string other;
            ASSERT_TRUE(Utf8ToSjisExact(U8(c.lookAlike), &other));
            EXPECT_NE(sjis, other);
            // For log¥.txt the look-alike holds a real backslash. A single-byte 5C in the exact
            // form would split the name into a directory and a file.
            EXPECT_EQ(SingleBytes(sjis).find('\\'), std::string::npos) << "no new separator";
        }
        if (c.plain) {
            EXPECT_EQ(sjis, Sjis(c.name)) << "what code page 932 holds keeps its bytes";
        }
    }
}

TEST(ExactEncoding, EveryCharacterOfTheBasicPlaneAndBeyondComesBack) {
    std::string utf8, sjis, back;
    // Takes the basic plane one code point at a time and samples the rest. The step 0x3FF is no
    // power of two, so the low bits change from sample to sample: 10000, 103FF, 107FE. NUL is left
    // out because the exact form has no pair for it.
    for (char32_t cp = 1; cp <= 0x10FFFF; cp += cp < 0x10000 ? 1 : 0x3FF) {
        // Surrogates are no characters, and UTF-8 that encodes one is refused.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        utf8.clear();
        // Builds the UTF-8 by hand so that the converter under test is not checked against itself.
        // U+8868 takes the three-byte branch: 8 gives E8, 21 gives A1 and 28 gives A8.
        if (cp < 0x80) {
            utf8 += static_cast<char>(cp);
        } else if (cp < 0x800) {
            utf8 += static_cast<char>(0xC0 | (cp >> 6));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (cp >> 12));
            utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (cp >> 18));
            utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        }
        // ASSERT ends the test at the first bad code point instead of reporting tens of thousands;
        // the message gives it in hexadecimal.
        ASSERT_TRUE(Utf8ToSjisExact(utf8, &sjis)) << std::hex << static_cast<uint32_t>(cp);
        ASSERT_TRUE(SjisExactToUtf8(sjis, &back)) << std::hex << static_cast<uint32_t>(cp);
        ASSERT_EQ(back, utf8) << std::hex << static_cast<uint32_t>(cp);
        // Whatever form was chosen, the result must count as one character from its first byte.
        ASSERT_EQ(SjisCharLength(sjis, 0), sjis.size()) << std::hex << static_cast<uint32_t>(cp);
    }
}

TEST(ExactEncoding, RefusesWhatNoNameWritesAndWhatIsNoUtf8) {
    std::string out;
    ASSERT_TRUE(Utf8ToSjisExact(U8(u8"é"), &out));
    // é is not in the code page, so it becomes a pair; the table below cuts one byte off it.
    ASSERT_EQ(out.size(), 4u);
    // The second half of a pair counts second bytes from 40 and leaves out 7F, so F0 82 stands 65
    // places after F0 40 and means A. Characters with a code page byte of their own must not have
    // a second spelling, or a slash could hide in a name and one name could have two forms.
    const struct {
        const char* name;
        std::string sjis;
    } kSjis[] = {
        {"lone user-defined character", "\xF0\x40"},
        {"pair cut short", out.substr(0, 3)},
        {"pair for NUL", "\xF0\x40\xF0\x40"},
        {"pair for A", "\xF0\x40\xF0\x82"},
        {"pair for a slash", "\xF0\x40\xF0\x6F"},
        {"pair for a backslash", "\xF0\x40\xF0\x9D"},
        {"pair for U+0080, which has a byte of its own", "\xF0\x40\xF0\xC1"},
        {"pair past the last code point", "\xF9\xFC\xF9\xFC"},
        {"not Shift_JIS", "bad\x81"},
    };
    for (const auto& c : kSjis) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SjisExactToUtf8(c.sjis, &out));
    }
    // In order: a sequence cut short, an overlong slash, the surrogate U+D800, U+110000 just past
    // the last code point, and a byte that UTF-8 does not use.
    for (const char* utf8 : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(utf8)));
        EXPECT_FALSE(Utf8ToSjisExact(utf8, &out));
    }
}

TEST(ExactEncoding, CharacterLengths) {
    std::string astral;
    ASSERT_TRUE(Utf8ToSjisExact(U8(u8"𠮷"), &astral));
    const std::string text = std::string("a") + Sjis(u8"表") + astral + "\x81";
    // Indexed by byte offset: a at 0, 表 at 1, the pair at 3 and the lone lead byte at 7. The zeros
    // mark offsets inside a character; landing on one means a wrong step before it.
    const size_t kWant[] = {1, 2, 0, 4, 0, 0, 0, 1};
    for (size_t i = 0; i < text.size(); i += SjisCharLength(text, i)) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SjisCharLength(text, i), kWant[i]);
    }
}

TEST(ExactEncoding, FindLastOfSkipsSecondBytes) {
    std::string astral;
    ASSERT_TRUE(Utf8ToSjisExact(U8(u8"𠮷"), &astral));
    struct Case {
        std::string sjis;
        // The search covers the text from this offset on, so "a/b" from 2 sees just the b and
        // finds nothing.
        size_t from;
        size_t want;
    };
    const Case kCases[] = {
        {"a\\b/c", 0, 3},
        {"a\\" + Sjis(u8"表"), 0, 1}, // the second byte of 表 is a backslash
        {Sjis(u8"ソ") + "\\", 0, 2},  // so is that of ソ; the one after it counts
        {"\\" + astral + "x", 0, 0},  // a pair that holds a code point
        {"a/b", 2, std::string::npos},
        {"a/\x81", 0, 1}, // a lead byte at the end is a byte of its own
        {"", 0, std::string::npos},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.sjis));
        EXPECT_EQ(SjisFindLastOf(c.sjis, "/\\", c.from), c.want);
    }
}

TEST(NativePath, ConvertsOrRefuses) {
    std::string native;
    ASSERT_TRUE(NativePath("\x95\x5C.txt", &native));
    EXPECT_EQ(native, U8(u8"表.txt"));
    std::string sjis;
    // This path mixes é, 〜 and ¥, none of which the code page holds exactly, so it reaches the
    // disk name through pairs.
    ASSERT_TRUE(Utf8ToSjisExact(U8(u8"/tmp/josé/log〜¥.txt"), &sjis));
    ASSERT_TRUE(NativePath(sjis, &native));
    EXPECT_EQ(native, U8(u8"/tmp/josé/log〜¥.txt"));
    // An empty path names nothing, and a NUL would cut the path short at the system call. The
    // other two are a lead byte at the end and half of a pair.
    EXPECT_FALSE(NativePath("", &native));
    EXPECT_FALSE(NativePath(std::string("a\0b", 3), &native));
    EXPECT_FALSE(NativePath("bad\x81", &native));
    EXPECT_FALSE(NativePath("log\xF0\x40.txt", &native));
}

} // namespace
