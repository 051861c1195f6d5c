/*
 * Checks call charges, the seconds and money of a billing period, and the text of a percentage
 * against figures worked out by hand. The helpers turn calendar readings into time values and
 * pairs of those into calls, which go to ChargeOf one at a time or to FigurePeriod as a list.
 * Conversions depend on the process's time zone, so a test that builds times from readings sets
 * the zone before it makes the first one. The tables name their cases, and the name is traced into
 * a failure's message.
 */
#include "modemlog/charge.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

// Found by googletest next to the type.
void PrintTo(const Charge& c, std::ostream* os) {
    *os << "{" << c.chargedSeconds << " s, " << c.units << " units, " << c.yen << " yen}";
}

namespace {

// The time value of a standard-time reading, as the log's stamps give it.
TimeValue At(int year, int month, int day, int hour, int minute, int second) {
    // Zeroing the struct leaves tm_isdst at 0, which marks the reading as standard time even on a
    // summer date. struct tm counts years from 1900 and months from 0, so June 1998 is stored as
    // 98 and 5.
    struct tm reading = {};
    reading.tm_year = year - 1900;
    reading.tm_mon = month - 1;
    reading.tm_mday = day;
    reading.tm_hour = hour;
    reading.tm_min = minute;
    reading.tm_sec = second;
    return MakeTimeValue(reading);
}

Call Between(TimeValue start, TimeValue end) {
    // The end is widened before the subtraction, so the difference is taken in 64 bits. An end
    // before the start gives a negative length, which the tests for negative calls rely on.
    return Call{start, end, int64_t{end} - start, false, false};
}

TEST(FreeBandSeconds, BandsOfEachDayThatTheSpanCrosses) {
    // The night band's start is later than its end, so it runs over midnight and is 9 hours long;
    // the noon band lies within one day.
    const FreeBand night{23 * 3600, 8 * 3600}, noon{12 * 3600, 13 * 3600};
    // A multiple of 86400, so that the hours added below are seconds from midnight without a time
    // zone. Two whole days from here cross the night band three times: 8 hours from midnight, 9
    // hours over the middle midnight and the last hour before the end.
    const int64_t day = 86400 * 10000; // some midnight
    struct Case {
        const char* name;
        int64_t from, to;
        FreeBand band;
        int64_t want;
    };
    const Case kCases[] = {
        {"before the band", day + 20 * 3600, day + 22 * 3600, night, 0},
        {"into the band", day + 22 * 3600, day + 23 * 3600 + 600, night, 600},
        {"the band's first hours, begun the day before", day + 7 * 3600, day + 9 * 3600, night,
         3600},
        {"through a whole night", day + 22 * 3600, day + 86400 + 9 * 3600, night, 9 * 3600},
        {"two nights", day, day + 2 * 86400, night, 8 * 3600 + 9 * 3600 + 3600},
        {"a band within the day, twice", day + 11 * 3600, day + 86400 + 14 * 3600, noon, 7200},
        {"the band's end is not in it", day + 13 * 3600, day + 13 * 3600 + 10, noon, 0},
        {"its start is", day + 12 * 3600, day + 12 * 3600 + 10, noon, 10},
        {"nothing", day + 12 * 3600, day + 12 * 3600, noon, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FreeBandSeconds(c.from, c.to, c.band), c.want);
    }
}

TEST(ChargeOf, OutsideTheFreeBandRoundedUpToUnits) {
    // 10 yen for a begun unit of 180 seconds: 200 seconds make 2 units and 20 yen. Free seconds
    // are taken off before the rounding, so a call from 22:30 to 23:30 pays for 1800 seconds,
    // which is 10 units.
    const Tariff plain{180, 10, 0, std::nullopt};
    const Tariff night{180, 10, 0, FreeBand{23 * 3600, 8 * 3600}};
    struct Case {
        const char* zone;
        const char* name;
        int start[6], end[6]; // standard-time readings in the case's zone
        Tariff tariff;
        Charge want;
    };
    const Case kCases[] = {
        {"Asia/Tokyo",
         "part of a unit is a unit",
         {1998, 6, 1, 10, 0, 0},
         {1998, 6, 1, 10, 3, 20},
         plain,
         {200, 2, 20}},
        {"Asia/Tokyo",
         "a whole unit",
         {1998, 6, 1, 10, 0, 0},
         {1998, 6, 1, 10, 3, 0},
         plain,
         {180, 1, 10}},
        {"Asia/Tokyo",
         "one second",
         {1998, 6, 1, 10, 0, 0},
         {1998, 6, 1, 10, 0, 1},
         plain,
         {1, 1, 10}},
        {"Asia/Tokyo",
         "no seconds",
         {1998, 6, 1, 10, 0, 0},
         {1998, 6, 1, 10, 0, 0},
         plain,
         {0, 0, 0}},
        {"Asia/Tokyo", "negative", {1998, 6, 1, 10, 0, 0}, {1998, 6, 1, 9, 0, 0}, plain, {0, 0, 0}},
        {"Asia/Tokyo",
         "into the band",
         {1998, 6, 1, 22, 30, 0},
         {1998, 6, 1, 23, 30, 0},
         night,
         {1800, 10, 100}},
        {"Asia/Tokyo",
         "out of the band",
         {1998, 6, 2, 7, 0, 0},
         {1998, 6, 2, 9, 0, 0},
         night,
         {3600, 20, 200}},
        {"Asia/Tokyo",
         "over midnight, the band whole",
         {1998, 6, 1, 22, 0, 0},
         {1998, 6, 2, 9, 0, 0},
         night,
         {7200, 40, 400}},
        {"Asia/Tokyo",
         "within the band",
         {1998, 6, 1, 23, 30, 0},
         {1998, 6, 2, 1, 0, 0},
         night,
         {0, 0, 0}},
        // Summer: the stamps are standard time, an hour behind the clocks on the wall.
        {"America/New_York",
         "standard readings in summer",
         {1998, 7, 1, 22, 30, 0},
         {1998, 7, 1, 23, 30, 0},
         night,
         {1800, 10, 100}},
        {"America/New_York",
         "over the night the clocks go forward",
         {1998, 4, 4, 22, 0, 0},
         {1998, 4, 5, 9, 0, 0},
         night,
         {7200, 40, 400}},
        {"Australia/Lord_Howe",
         "half an hour of summer",
         {2017, 12, 1, 22, 0, 0},
         {2017, 12, 2, 9, 0, 0},
         night,
         {7200, 40, 400}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.zone << ": " << c.name);
        // Must stand before the calls to At, which read the zone. This is why the table holds
        // calendar numbers and not time values, which would have been fixed in whatever zone was
        // set when the table was built.
        ScopedTimeZone tz(c.zone);
        const Call call =
            Between(At(c.start[0], c.start[1], c.start[2], c.start[3], c.start[4], c.start[5]),
                    At(c.end[0], c.end[1], c.end[2], c.end[3], c.end[4], c.end[5]));
        EXPECT_EQ(ChargeOf(call, c.tariff), c.want);
    }
}

TEST(FigurePeriod, ChargesAllowanceEstimateAndBudget) {
    ScopedTimeZone tz("Asia/Tokyo");
    const PeriodSeconds june{At(1998, 6, 1, 0, 0, 0), At(1998, 6, 30, 23, 59, 59)};
    const std::vector<Call> calls = {
        Between(At(1998, 6, 1, 10, 0, 0), At(1998, 6, 1, 12, 0, 0)),
        Between(At(1998, 6, 10, 10, 0, 0), At(1998, 6, 10, 11, 0, 0)),
        Between(At(1998, 6, 20, 10, 0, 0), At(1998, 6, 20, 11, 0, 0)),
        Between(At(1998, 6, 25, 11, 0, 0), At(1998, 6, 25, 10, 0, 0)), // negative
    };
    // A base of 1000 yen for a month comes on top of the units, and the allowance is 72000
    // seconds, or 20 hours.
    const Plan plan{72000, Tariff{180, 10, 1000, std::nullopt}};

    const PeriodFigures month = FigurePeriod(calls, june, plan, 1, TodayOf(1998, 6, 10));
    // The negative call counts in the total, 7200 + 3600 + 3600 - 3600, but is charged as nothing.
    // The charge below therefore stands on 14400 seconds, or 80 units.
    EXPECT_EQ(month.seconds, 10800);
    ASSERT_TRUE(month.charge);
    // The parentheses around the Charge keep the preprocessor from splitting the macro's arguments
    // at the commas in the braces.
    EXPECT_EQ(*month.charge, (Charge{14400, 80, 800 + 1000}));
    EXPECT_EQ(month.allowanceSeconds, 72000);
    EXPECT_EQ(month.soFarSeconds, 10800);
    // June 10 is day 10 of 30, so the time so far is scaled by 30/10 to 32400 seconds. What is
    // left of the allowance is spread over the 20 days after today: 61200 / 20 = 3060.
    EXPECT_EQ(month.estimateSeconds, 10800 * 30 / 10);
    EXPECT_EQ(month.dailyBudgetSeconds, (72000 - 10800) / 20);

    // Twelve months multiply the base and the allowance but not the units, which gives 12800 yen.
    // Without a today there is nothing to scale, so the estimate and the budget stay empty.
    const PeriodFigures year = FigurePeriod(calls, june, plan, 12, std::nullopt);
    EXPECT_EQ(year.charge->yen, 800 + 12 * 1000);
    EXPECT_EQ(year.allowanceSeconds, 12 * 72000);
    EXPECT_FALSE(year.estimateSeconds);
    EXPECT_FALSE(year.dailyBudgetSeconds);

    struct Case {
        const char* name;
        std::optional<Today> today;
        std::optional<int64_t> soFar, estimate, budget;
    };
    // On the last day no days follow, so the whole remainder is the budget instead of a division
    // by zero. A today outside the period leaves all three figures empty, and May 41 is normalized
    // to June 10.
    const Case kCases[] = {
        {"the first day", TodayOf(1998, 6, 1), 7200, 7200 * 30, (72000 - 7200) / 29},
        {"the last day: all that is left", TodayOf(1998, 6, 30), 10800, 10800, 72000 - 10800},
        {"the day before", TodayOf(1998, 5, 31), {}, {}, {}},
        {"the day after", TodayOf(1998, 7, 1), {}, {}, {}},
        {"a day carried over", TodayOf(1998, 5, 41), 10800, 10800 * 3, (72000 - 10800) / 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const PeriodFigures f = FigurePeriod(calls, june, plan, 1, c.today);
        EXPECT_EQ(f.soFarSeconds, c.soFar);
        EXPECT_EQ(f.estimateSeconds, c.estimate);
        EXPECT_EQ(f.dailyBudgetSeconds, c.budget);
    }

    // A connection still open at the period's end counts up to the end of today only; an
    // allowance used up leaves no budget.
    const std::vector<Call> open = {Call{At(1998, 6, 10, 12, 0, 0), june.last,
                                         int64_t{june.last} - At(1998, 6, 10, 12, 0, 0), false,
                                         true}};
    const PeriodFigures f =
        FigurePeriod(open, june, Plan{3600, std::nullopt}, 1, TodayOf(1998, 6, 10));
    // From noon to the midnight that ends June 10 is 43200 seconds, although the call's own end is
    // the period's last second. That exceeds the allowance of 3600, and the budget stops at 0
    // rather than going negative. A plan without a tariff gives no charge.
    EXPECT_EQ(f.soFarSeconds, 43200);
    EXPECT_EQ(f.dailyBudgetSeconds, 0);
    EXPECT_FALSE(f.charge);
}

TEST(PercentText, TenthsRoundedHalfUp) {
    struct Case {
        int64_t used, allowance;
        const char* text;
    };
    // 1 of 2000 is exactly 0.05 percent and rounds up to 0.1, while 1 of 2001 lies just below and
    // rounds to 0.0. An allowance of 0 gives 0.0 rather than a division by zero, and values over
    // 100 are not capped.
    const Case kCases[] = {
        {9914, 36000, "27.5"}, {0, 36000, "0.0"}, {36000, 36000, "100.0"},
        {1, 3, "33.3"},        {2, 3, "66.7"},    {1, 2000, "0.1"},
        {1, 2001, "0.0"},      {3600, 0, "0.0"},  {720000, 3600, "20000.0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentText(c.used, c.allowance), c.text);
    }
}

TEST(TodayOf, FirstSecondsOfTheDayAndTheNext) {
    ScopedTimeZone tz("UTC");
    const std::optional<Today> today = TodayOf(1998, 6, 10);
    ASSERT_TRUE(today);
    EXPECT_EQ(today->start, 897436800);
    EXPECT_EQ(today->end, 897436800 + 86400);
    // Signed 32-bit seconds run out at 03:14:07 UTC on this day, so its start would still fit but
    // its end would not. The other refused day starts before the epoch, at -86400.
    EXPECT_FALSE(TodayOf(2038, 1, 19));
    EXPECT_FALSE(TodayOf(1969, 12, 31));
}

} // namespace
