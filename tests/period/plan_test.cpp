/*
 * Checks how ReadPlan turns five texts (allowance, unit seconds, unit price, base fee, free band)
 * into a plan with an optional allowance and an optional tariff. Each case gives either the plan
 * expected or the error of the first wrong text, which must show both in the outcome and in the
 * index of that text. HoursMinutesText, which writes seconds as hours and minutes, is tested on
 * its own.
 */
#include "period/plan.h"

#include <gtest/gtest.h>

#include "support/sjis.h"

namespace {

TEST(ReadPlan, TextsToThePlanOrTheFirstWrongText) {
    const std::string kAllowance = Sjis(u8"上限時間が不正です。");
    const std::string kUnitSeconds = Sjis(u8"単位時間が不正です。");
    const std::string kUnitYen = Sjis(u8"単位料金が不正です。");
    const std::string kBaseFee = Sjis(u8"基本料金が不正です。");
    const std::string kFreeBand = Sjis(u8"無料時間帯が不正です。");
    struct Case {
        const char* name;
        PlanTexts texts;
        std::string error; // empty for success
        Plan want;
    };
    // Times become seconds: 20:00 is 20 * 3600 = 72000, and 23:00-08:00 is 82800 to 28800, where a
    // start greater than the end means a band over midnight. An empty base fee counts as 0, but a
    // unit without a price is an error. In the last case the allowance, unit and band are all
    // wrong, and the allowance is the one reported.
    const Case kCases[] = {
        {"nothing set", {}, "", {}},
        {"an allowance alone", {"20:00", "", "", "", ""}, "", {72000, std::nullopt}},
        {"a long allowance", {"100:30", "", "", "", ""}, "", {361800, std::nullopt}},
        {"an allowance of no time", {"0:00", "", "", "", ""}, "", {0, std::nullopt}},
        {"a tariff", {"", "180", "10", "", ""}, "", {std::nullopt, Tariff{180, 10, 0, {}}}},
        {"a tariff with base fee and a band over midnight",
         {"", "60", "3", "1800", "23:00-08:00"},
         "",
         {std::nullopt, Tariff{60, 3, 1800, FreeBand{82800, 28800}}}},
        {"a band within the day",
         {"", "60", "3", "", "12:00-13:30"},
         "",
         {std::nullopt, Tariff{60, 3, 0, FreeBand{43200, 48600}}}},
        {"a free tariff", {"", "60", "0", "", ""}, "", {std::nullopt, Tariff{60, 0, 0, {}}}},
        {"a band without unit makes no tariff", {"", "", "", "", "23:00-08:00"}, "", {}},
        {"minutes over 59", {"1:60", "", "", "", ""}, kAllowance, {}},
        {"no colon", {"20", "", "", "", ""}, kAllowance, {}},
        {"blank", {" 1:00", "", "", "", ""}, kAllowance, {}},
        {"one minute digit", {"1:5", "", "", "", ""}, kAllowance, {}},
        {"full-width digits", {Sjis(u8"１:00"), "", "", "", ""}, kAllowance, {}},
        {"unit of no seconds", {"", "0", "10", "", ""}, kUnitSeconds, {}},
        {"unit negative", {"", "-1", "10", "", ""}, kUnitSeconds, {}},
        {"unit without price", {"", "180", "", "", ""}, kUnitYen, {}},
        {"price without unit", {"", "", "x", "", ""}, kUnitYen, {}},
        {"price too long", {"", "1", "1234567890", "", ""}, kUnitYen, {}},
        {"base fee", {"", "1", "1", "1,000", ""}, kBaseFee, {}},
        {"band of no length", {"", "1", "1", "", "08:00-08:00"}, kFreeBand, {}},
        {"band beyond the day", {"", "1", "1", "", "23:00-24:00"}, kFreeBand, {}},
        {"band without its end", {"", "1", "1", "", "23:00"}, kFreeBand, {}},
        {"the allowance is judged first", {"x", "0", "", "", "x"}, kAllowance, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const PlanCheck check = ReadPlan(c.texts);
        EXPECT_EQ(check.outcome.succeeded, c.error.empty());
        EXPECT_EQ(check.outcome.text, c.error);
        // In the order of the texts in PlanTexts, since wrongText indexes this array; a negative
        // wrongText means that no text was wrong.
        const std::string* const kErrors[] = {&kAllowance, &kUnitSeconds, &kUnitYen, &kBaseFee,
                                              &kFreeBand};
        const int wrong = check.wrongText;
        EXPECT_EQ(wrong < 0 ? std::string() : *kErrors[wrong], c.error);
        // A case with an error leaves its expected plan empty, and the plan is not compared there.
        if (c.error.empty()) {
            EXPECT_EQ(check.plan, c.want);
        }
    }
}

TEST(ReadPlan, HoursMinutesText) {
    EXPECT_EQ(HoursMinutesText(0), "0:00");
    EXPECT_EQ(HoursMinutesText(72000), "20:00");
    // 361859 is 100:30 and 59 seconds; the seconds are dropped, not rounded up.
    EXPECT_EQ(HoursMinutesText(361859), "100:30");
}

} // namespace
