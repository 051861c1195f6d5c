#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/native_path.h"

namespace {

std::string U8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(Encoding, CodePage932RoundTrip) {
    struct Case {
        std::string utf8;
        std::string sjis;
    };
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
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.utf8);
        std::string out;
        ASSERT_TRUE(Utf8ToSjis(c.utf8, &out));
        EXPECT_EQ(out, c.sjis);
        ASSERT_TRUE(SjisToUtf8(c.sjis, &out));
        EXPECT_EQ(out, c.utf8);
    }
}

TEST(Encoding, UnconvertibleTextFails) {
    std::string out;
    for (const char* sjis : {"\x81", "abc\x95", "\x80", "\xA0", "\xFF", "\x85\x40", "\x81\x20"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(sjis)));
        EXPECT_FALSE(SjisToUtf8(sjis, &out));
    }
    EXPECT_FALSE(Utf8ToSjis(U8(u8"\U0001F600"), &out));
    EXPECT_FALSE(Utf8ToSjis("\xC3", &out));
}

TEST(Encoding, LeadBytes) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        EXPECT_EQ(IsSjisLeadByte(static_cast<unsigned char>(c)), lead);
    }
}

TEST(NativePath, ConvertsOrRefuses) {
    std::string native;
    ASSERT_TRUE(NativePath("\x95\x5C.txt", &native));
    EXPECT_EQ(native, U8(u8"表.txt"));
    EXPECT_FALSE(NativePath("", &native));
    EXPECT_FALSE(NativePath(std::string("a\0b", 3), &native));
    EXPECT_FALSE(NativePath("bad\x81", &native));
}

} // namespace
