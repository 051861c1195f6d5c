/*
 * Checks how a year text, a month text and a set of rules become a period with a start and an end
 * date, and how bad input is refused. ComputePeriod is tested for its dates and for its status,
 * with the output prefilled so that a stray write on failure shows. ReadYearMonth is tested for
 * the first step, reading the two texts, and PeriodText for the Shift_JIS form of the result.
 * CheckSpecifiedDays is a separate and stricter check of the day texts, and its cases pin where it
 * differs from ComputePeriod.
 */
#include "period/period.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

#include "support/fixtures.h"
#include "support/sjis.h"

namespace {

// Month rule 1 keeps the given month, day rule 0 takes its first day and day rule 1 its last. The
// day texts are empty because neither rule uses them.
const PeriodRules kCalendarMonth = Rules(1, 0, "", 1, 1, "");

// No expected period contains -7, so any field that is left unwritten, or written by mistake on
// failure, stands out.
const Period kUntouched{-7, -7, -7, -7, -7, -7};

struct PeriodCase {
    const char* year;
    const char* month;
    PeriodRules rules;
    Period want;
};

// A wrong status ends the run through the table, since the period would mean nothing; a wrong
// period is reported and the next case still runs.
void ExpectPeriods(const PeriodCase* begin, const PeriodCase* end) {
    for (const PeriodCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << "year '" << c->year << "' month '" << c->month << "'");
        Period got = kUntouched;
        ASSERT_EQ(ComputePeriod(c->year, c->month, c->rules, &got), kPeriodValid);
        EXPECT_EQ(got, c->want);
    }
}

// The calendar month of every month of common, leap and century years, as the C++ calendar
// counts it: the month lengths and the leap rule under the period computation.
TEST(ComputePeriod, TheCalendarMonthEndsOnTheCalendarsLastDay) {
    for (const int year : {1998, 1996, 2000, 1900, 2100}) {
        for (unsigned month = 1; month <= 12; ++month) {
            SCOPED_TRACE(testing::Message() << year << "-" << month);
            const std::chrono::year_month_day_last last{
                std::chrono::year(year) / std::chrono::month(month) / std::chrono::last};
            // chrono::day converts explicitly to unsigned and to nothing else, hence the two
            // casts.
            const int32_t days = static_cast<int32_t>(static_cast<unsigned>(last.day()));
            const int32_t m = static_cast<int32_t>(month);
            Period got = kUntouched;
            ASSERT_EQ(
                ComputePeriod(std::to_string(year), std::to_string(month), kCalendarMonth, &got),
                kPeriodValid);
            EXPECT_EQ(got, (Period{year, m, 1, year, m, days}));
        }
    }
}

// What the store gives before anything is saved makes the period the calendar month.
TEST(ComputePeriod, TheDefaultRulesGiveTheCalendarMonth) {
    const PeriodCase kCases[] = {
        {"1998", "6", DefaultPeriodRules(), {1998, 6, 1, 1998, 6, 30}},
        {"2000", "2", DefaultPeriodRules(), {2000, 2, 1, 2000, 2, 29}},
        {"1999", "12", DefaultPeriodRules(), {1999, 12, 1, 1999, 12, 31}},
        {"1998", "", DefaultPeriodRules(), {1998, 1, 1, 1998, 12, 31}},
    };
    ExpectPeriods(std::begin(kCases), std::end(kCases));
}

TEST(ComputePeriod, WorkedPeriods) {
    // Month rule 0 goes back a month and 2 goes forward. For January 1998, "21" of the previous
    // month to "20" of the same gives 21 December 1997 to 20 January 1998. With an empty month the
    // start rule is applied to January and the end rule to December, so previous to next covers 1
    // December 1997 to 31 January 1999.
    const PeriodCase kCases[] = {
        {"1998", "6", kCalendarMonth, {1998, 6, 1, 1998, 6, 30}},
        {"1998", "", kCalendarMonth, {1998, 1, 1, 1998, 12, 31}},
        {"1998", "1", Rules(0, 2, "21", 1, 2, "20"), {1997, 12, 21, 1998, 1, 20}},
        {"1998", "12", Rules(1, 2, "21", 2, 2, "20"), {1998, 12, 21, 1999, 1, 20}},
        {"2000", "3", Rules(0, 1, "", 1, 1, ""), {2000, 2, 29, 2000, 3, 31}},
        {"2001", "3", Rules(0, 1, "", 1, 1, ""), {2001, 2, 28, 2001, 3, 31}},
        {"1998", "", Rules(0, 0, "", 2, 1, ""), {1997, 12, 1, 1999, 1, 31}},
    };
    ExpectPeriods(std::begin(kCases), std::end(kCases));
}

TEST(ComputePeriod, TextsAreReadAsAtoiDoes) {
    // As with atoi, leading spaces and a sign are accepted and reading stops at the first byte
    // that is not a digit, so a Japanese unit after the number does no harm. A short year is taken
    // as it stands: "98" is the year 98, not 1998.
    const PeriodCase kCases[] = {
        {"1998\x94\x4e", "6\x8c\x8e", kCalendarMonth, {1998, 6, 1, 1998, 6, 30}}, // 1998年 6月
        {"  +1998", " 06", kCalendarMonth, {1998, 6, 1, 1998, 6, 30}},
        {"98", "6", kCalendarMonth, {98, 6, 1, 98, 6, 30}},
        {"-5", "6", kCalendarMonth, {-5, 6, 1, -5, 6, 30}},
        {"12345", "6", kCalendarMonth, {12345, 6, 1, 12345, 6, 30}},
        {"1998", "6", Rules(1, 2, "7\x93\xfa", 1, 2, " 08"), {1998, 6, 7, 1998, 6, 8}}, // 7日
    };
    ExpectPeriods(std::begin(kCases), std::end(kCases));
}

TEST(ComputePeriod, SpecifiedDaysAreTakenUnchecked) {
    // The numbers go into the period as read, without being limited to the month or carried over,
    // so 31 June stays 6 and 31. An empty text counts as day 0. Under day rules 0 and 1 the text
    // has no influence on the date, as "99" shows.
    const PeriodCase kCases[] = {
        {"1998", "6", Rules(1, 2, "-3", 1, 2, "45"), {1998, 6, -3, 1998, 6, 45}},
        {"1998", "6", Rules(1, 2, "", 1, 2, ""), {1998, 6, 0, 1998, 6, 0}},
        {"1998", "6", Rules(1, 2, "31", 1, 2, "31"), {1998, 6, 31, 1998, 6, 31}},
        {"1998", "2", Rules(1, 0, "99", 1, 1, "99"), {1998, 2, 1, 1998, 2, 28}},
    };
    ExpectPeriods(std::begin(kCases), std::end(kCases));
}

TEST(ComputePeriod, MonthRulesShiftAndWrapEachDateWithItsOwnYear) {
    // Each date is shifted by itself and changes its own year when it passes December or January.
    // For January 1998 with start next and end previous, the start is 1 February 1998 but the end
    // is 31 December 1997, and a start after the end is not refused. Month rules other than 0 and
    // 2, here -1, 7 and the 32-bit extremes, leave the month where it is.
    const PeriodCase kCases[] = {
        {"1998", "1", Rules(0, 0, "", 1, 1, ""), {1997, 12, 1, 1998, 1, 31}},
        {"1998", "12", Rules(1, 0, "", 2, 1, ""), {1998, 12, 1, 1999, 1, 31}},
        {"1998", "", Rules(0, 0, "", 1, 1, ""), {1997, 12, 1, 1998, 12, 31}},
        {"1998", "1", Rules(2, 0, "", 0, 1, ""), {1998, 2, 1, 1997, 12, 31}},
        {"1998", "6", Rules(2, 0, "", 0, 1, ""), {1998, 7, 1, 1998, 5, 31}},
        {"1998", "6", Rules(-1, 0, "", 7, 1, ""), {1998, 6, 1, 1998, 6, 30}},
        {"1998", "1", Rules(7, 0, "", -1, 1, ""), {1998, 1, 1, 1998, 1, 31}},
        {"1998", "", Rules(INT32_MIN, 0, "", INT32_MAX, 1, ""), {1998, 1, 1, 1998, 12, 31}},
    };
    ExpectPeriods(std::begin(kCases), std::end(kCases));
}

TEST(ComputePeriod, LastDayOfFebruaryFollowsTheLeapYearRule) {
    // The rule holds for negative years too, because a multiple of 4, 100 or 400 leaves remainder
    // 0 whatever its sign: -4 and -400 are leap years, -100 is not.
    const struct {
        const char* year;
        int32_t want;
    } kCases[] = {
        {"1996", 29}, {"2000", 29}, {"1900", 28}, {"1998", 28}, {"2100", 28},
        {"-4", 29},   {"-100", 28}, {"-400", 29}, {"-1", 28},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.year);
        Period got = kUntouched;
        ASSERT_EQ(ComputePeriod(c.year, "2", kCalendarMonth, &got), kPeriodValid);
        EXPECT_EQ(got.endDay, c.want);
    }
}

TEST(ComputePeriod, LeapYearIsJudgedOnTheWrappedYear) {
    // In the 1997 case the start falls back into the leap year 1996 while the end is February
    // 1997, which must have 28 days. In the 1996 case it is the other way round, and February has
    // 29.
    const PeriodCase kCases[] = {
        {"2000", "3", Rules(0, 1, "", 0, 1, ""), {2000, 2, 29, 2000, 2, 29}},
        // January 2001 looked back one month lands in December 2000, not in a leap February.
        {"2001", "1", Rules(0, 1, "", 2, 1, ""), {2000, 12, 31, 2001, 2, 28}},
        {"1997", "1", Rules(0, 1, "", 2, 1, ""), {1996, 12, 31, 1997, 2, 28}},
        {"1996", "1", Rules(0, 1, "", 2, 1, ""), {1995, 12, 31, 1996, 2, 29}},
    };
    ExpectPeriods(std::begin(kCases), std::end(kCases));
}

TEST(ComputePeriod, YearsAtThe32BitBoundsWrapAroundInsteadOfOverflowing) {
    // Year texts too large for 32 bits are clamped to the nearest bound. One month past December
    // of INT32_MAX then lands in January of INT32_MIN, and one month before January of INT32_MIN
    // in December of INT32_MAX. Signed overflow is undefined in C++, so the step has to be done in
    // a way that wraps by definition.
    const PeriodCase kCases[] = {
        {"99999999999", "12", Rules(1, 0, "", 2, 1, ""), {INT32_MAX, 12, 1, INT32_MIN, 1, 31}},
        {"-99999999999", "1", Rules(0, 1, "", 1, 1, ""), {INT32_MAX, 12, 31, INT32_MIN, 1, 31}},
        {"2147483647", "", Rules(2, 0, "", 2, 1, ""), {INT32_MAX, 2, 1, INT32_MIN, 1, 31}},
    };
    ExpectPeriods(std::begin(kCases), std::end(kCases));
}

struct StatusCase {
    const char* year;
    const char* month;
    PeriodRules rules;
    PeriodStatus want;
};

TEST(ComputePeriod, ReportsTheFirstBadInputAndWritesNothing) {
    // Inputs are judged in the order year, month, start day text, end day text, and the first bad
    // one decides the status. A text that is not empty but reads as 0 is bad, be it "0", "abc", a
    // space or full-width digits, whose bytes are not ASCII digits. The empty text differs: it is
    // bad for the year, means the whole year for the month, and is accepted for a day. Day texts
    // are judged even under a day rule that does not use them, as with "abc" under rule 0.
    const StatusCase kCases[] = {
        {"", "6", kCalendarMonth, kPeriodBadYear},
        {"", "13", kCalendarMonth, kPeriodBadYear},
        {"0", "6", kCalendarMonth, kPeriodBadYear},
        {"-0", "6", kCalendarMonth, kPeriodBadYear},
        {"abc", "6", kCalendarMonth, kPeriodBadYear},
        {"\x82\x50\x82\x58\x82\x58\x82\x57", "6", kCalendarMonth, kPeriodBadYear}, // １９９８
        {" ", "", kCalendarMonth, kPeriodBadYear},
        {"", "", Rules(1, 2, "x", 1, 2, "x"), kPeriodBadYear},
        {"1998", "0", kCalendarMonth, kPeriodBadMonth},
        {"1998", "13", kCalendarMonth, kPeriodBadMonth},
        {"1998", "-1", kCalendarMonth, kPeriodBadMonth},
        {"1998", "abc", kCalendarMonth, kPeriodBadMonth},
        {"1998", "\x82\x55", kCalendarMonth, kPeriodBadMonth}, // ６
        {"1998", " ", kCalendarMonth, kPeriodBadMonth},
        {"1998", "13", Rules(1, 2, "x", 1, 2, "x"), kPeriodBadMonth},
        {"1998", "6", Rules(1, 0, "abc", 1, 1, ""), kPeriodBadStartDay},
        {"1998", "6", Rules(1, 1, "0", 1, 1, ""), kPeriodBadStartDay},
        {"1998", "6", Rules(1, 2, "\x82\x50", 1, 1, ""), kPeriodBadStartDay}, // １
        {"1998", "6", Rules(1, 0, "abc", 1, 1, "abc"), kPeriodBadStartDay},
        {"1998", "6", Rules(1, 0, "", 1, 1, "abc"), kPeriodBadEndDay},
        {"1998", "6", Rules(1, 0, "", 1, 0, "0"), kPeriodBadEndDay},
        {"1998", "", Rules(1, 0, "", 1, 2, " "), kPeriodBadEndDay},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "year '" << c.year << "' month '" << c.month << "'");
        Period got = kUntouched;
        EXPECT_EQ(ComputePeriod(c.year, c.month, c.rules, &got), c.want);
        // Holds for every failing status: the caller's period keeps its old contents.
        EXPECT_EQ(got, kUntouched);
    }
}

TEST(ComputePeriod, DayRuleThatNamesNoDayIsReportedAsABadDay) {
    // Day rules run from 0 to 2. Unlike an unknown month rule, which is taken as the same month,
    // an unknown day rule is an error, even when a usable text such as "5" comes with it. Year and
    // month are still judged before it.
    const StatusCase kCases[] = {
        {"1998", "6", Rules(1, -1, "", 1, 1, ""), kPeriodBadStartDay},
        {"1998", "6", Rules(1, 3, "", 1, 1, ""), kPeriodBadStartDay},
        {"1998", "6", Rules(1, 0, "", 1, -1, ""), kPeriodBadEndDay},
        {"1998", "6", Rules(1, 0, "", 1, INT32_MAX, ""), kPeriodBadEndDay},
        {"1998", "6", Rules(1, -1, "", 1, -1, ""), kPeriodBadStartDay},
        {"1998", "6", Rules(1, -1, "5", 1, -1, "5"), kPeriodBadStartDay},
        {"", "6", Rules(1, -1, "", 1, -1, ""), kPeriodBadYear},
        {"1998", "13", Rules(1, -1, "", 1, -1, ""), kPeriodBadMonth},
        // The specified-day texts are judged first, so a bad end text outranks a bad start rule.
        {"1998", "6", Rules(1, -1, "", 1, 1, "x"), kPeriodBadEndDay},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << "start rule " << c.rules.m_nStartDay << " end rule " << c.rules.m_nEndDay);
        Period got = kUntouched;
        EXPECT_EQ(ComputePeriod(c.year, c.month, c.rules, &got), c.want);
        EXPECT_EQ(got, kUntouched);
        // Without a valid period there is no text, so the status is not visible to a caller of
        // PeriodText.
        EXPECT_EQ(PeriodText(c.year, c.month, c.rules), "");
    }
}

TEST(ReadYearMonth, GivesTheMonthOrZeroForTheWholeYear) {
    // Month 0 in the result can only mean the whole year, since a month text that reads as 0 is
    // refused. On failure both outputs keep -7, even when the year had been readable, as with
    // "1998" and "13".
    const struct {
        const char* year;
        const char* month;
        PeriodStatus want;
        int32_t wantYear, wantMonth;
    } kCases[] = {
        {"1998", "6", kPeriodValid, 1998, 6},   {"1998", "", kPeriodValid, 1998, 0},
        {"1998", "12", kPeriodValid, 1998, 12}, {"1998", "1", kPeriodValid, 1998, 1},
        {"-5", "", kPeriodValid, -5, 0},        {"", "", kPeriodBadYear, -7, -7},
        {"", "13", kPeriodBadYear, -7, -7},     {"1998", "13", kPeriodBadMonth, -7, -7},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "year '" << c.year << "' month '" << c.month << "'");
        int32_t year = -7;
        int32_t month = -7;
        EXPECT_EQ(ReadYearMonth(c.year, c.month, &year, &month), c.want);
        EXPECT_EQ(year, c.wantYear);
        EXPECT_EQ(month, c.wantMonth);
    }
}

TEST(PeriodText, ReadsOutThePeriod) {
    // Years are padded with zeros to four places and months and days to two, with the minus sign
    // counted in the width: -5 becomes -005, while -3 as a day already fills its two places. Wider
    // numbers are printed in full. Days appear as they were given, so the text can show 31 or 45
    // June. The last case joins clamping and wrapping: the end falls in January of the lowest
    // year.
    const struct {
        const char* year;
        const char* month;
        PeriodRules rules;
        const char8_t* want;
    } kCases[] = {
        {"1998", "6", kCalendarMonth, u8"1998年06月01日～1998年06月30日"},
        {"1998", "", Rules(0, 0, "", 2, 1, ""), u8"1997年12月01日～1999年01月31日"},
        {"98", "6", kCalendarMonth, u8"0098年06月01日～0098年06月30日"},
        {"1998", "6", Rules(1, 2, "-3", 1, 2, ""), u8"1998年06月-3日～1998年06月00日"},
        {"1998", "6", Rules(1, 2, "31", 1, 2, "45"), u8"1998年06月31日～1998年06月45日"},
        {"-5", "6", kCalendarMonth, u8"-005年06月01日～-005年06月30日"},
        {"-12345", "1", kCalendarMonth, u8"-12345年01月01日～-12345年01月31日"},
        {"12345", "6", Rules(1, 2, "-2147483648", 1, 2, "2147483647"),
         u8"12345年06月-2147483648日～12345年06月2147483647日"},
        {"99999999999", "12", Rules(1, 2, "-99999999999", 2, 1, ""),
         u8"2147483647年12月-2147483648日～-2147483648年01月31日"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "year '" << c.year << "' month '" << c.month << "'");
        EXPECT_EQ(PeriodText(c.year, c.month, c.rules), Sjis(c.want));
    }
}

TEST(PeriodText, SeparatorIsTheTwoBytes8160) {
    const std::string text = PeriodText("1998", "6", kCalendarMonth);
    // Each date takes 14 bytes, eight digits and three two-byte characters, and the separator 2,
    // which puts the separator at offset 14.
    ASSERT_EQ(text.size(), 30u);
    // Unicode has two look-alike characters for this sign, and converters differ over which one
    // stands for these bytes. Comparing the bytes themselves does not depend on the Sjis helper.
    EXPECT_EQ(text.substr(14, 2), "\x81\x60");
}

TEST(PeriodText, IsEmptyForEveryBadInput) {
    // One case for each of the four failing statuses.
    const struct {
        const char* year;
        const char* month;
        PeriodRules rules;
    } kCases[] = {
        {"", "6", kCalendarMonth},
        {"1998", "13", kCalendarMonth},
        {"1998", "6", Rules(1, 0, "abc", 1, 1, "")},
        {"1998", "6", Rules(1, 0, "", 1, 1, "0")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "year '" << c.year << "' month '" << c.month << "'");
        EXPECT_EQ(PeriodText(c.year, c.month, c.rules), "");
    }
}

TEST(CheckSpecifiedDays, AcceptsOnlyADayOf1To31UnderTheSpecifiedDayRule) {
    // A pass carries no message and leaves the focus alone. A failure names the day at fault in
    // its message and points the focus at that day's field.
    const Outcome kPass{"", 0, Focus::Unchanged, true};
    const Outcome kStartMissing{Sjis(u8"集計開始日を指定してください。"), MB_ICONEXCLAMATION,
                                Focus::StartDay, false};
    const Outcome kStartBad{Sjis(u8"集計開始日が不正です。"), MB_ICONEXCLAMATION, Focus::StartDay,
                            false};
    const Outcome kEndMissing{Sjis(u8"集計終了日を指定してください。"), MB_ICONEXCLAMATION,
                              Focus::EndDay, false};
    const Outcome kEndBad{Sjis(u8"集計終了日が不正です。"), MB_ICONEXCLAMATION, Focus::EndDay,
                          false};
    // Only a day whose rule is 2 is looked at, the start before the end, so a bad start hides an
    // empty end. Empty gets its own message, while a single space counts as a wrong number. The
    // range is 1 to 31 whatever the month, since the rules do not name one. ComputePeriod judges
    // differently on both sides: it accepts "-1" and "32", which fail here, but refuses "abc"
    // under day rule 0 and the unknown rule -1, which pass here.
    const struct {
        PeriodRules rules;
        Outcome want;
    } kCases[] = {
        {Rules(1, 2, "", 1, 1, ""), kStartMissing},
        {Rules(1, 2, "0", 1, 1, ""), kStartBad},
        {Rules(1, 2, "32", 1, 1, ""), kStartBad},
        {Rules(1, 2, " ", 1, 1, ""), kStartBad},
        {Rules(1, 2, "abc", 1, 1, ""), kStartBad},
        {Rules(1, 2, "-1", 1, 1, ""), kStartBad},
        {Rules(1, 2, "\x82\x50", 1, 1, ""), kStartBad}, // １
        {Rules(1, 2, "1", 1, 1, ""), kPass},
        {Rules(1, 2, "31", 1, 1, ""), kPass},
        {Rules(1, 2, "05", 1, 1, ""), kPass},
        {Rules(1, 2, "7\x93\xfa", 1, 1, ""), kPass}, // 7日
        {Rules(1, 1, "", 1, 2, ""), kEndMissing},
        {Rules(1, 1, "", 1, 2, "0"), kEndBad},
        {Rules(1, 1, "", 1, 2, "32"), kEndBad},
        {Rules(1, 1, "", 1, 2, "abc"), kEndBad},
        {Rules(1, 1, "", 1, 2, "31"), kPass},
        {Rules(1, 2, "0", 1, 2, ""), kStartBad},
        {Rules(1, 2, "", 1, 2, "0"), kStartMissing},
        {Rules(1, 2, "21", 1, 2, "40"), kEndBad},
        {Rules(1, 2, "21", 1, 2, "20"), kPass},
        {Rules(1, 0, "abc", 1, 1, "0"), kPass},
        {Rules(1, 1, "", 1, 0, "99"), kPass},
        {Rules(1, -1, "", 1, -1, ""), kPass},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "start '" << c.rules.m_strStartDay << "' end '"
                                        << c.rules.m_strEndDay << "'");
        EXPECT_EQ(CheckSpecifiedDays(c.rules), c.want);
    }
}

} // namespace
