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

} // namespace
