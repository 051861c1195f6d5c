/*
 * Pins down how MakeTimeValue turns a local calendar reading into seconds since 1970: by the
 * zone's standard offset all year, with -1 for anything outside 0 to INT32_MAX. Fixed values and
 * pairs of equal readings establish that first. MakeTimeValue then serves as the reference for
 * TimeValueConverter, which must agree with it reading by reading, or within its window when it
 * has one. The zone is process state, so each conversion runs while a ScopedTimeZone is alive.
 */
#include "platform/time_value.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/temp_dir.h"

namespace {

// Calendar numbers as people write them, with the full year and months from 1. Tests also put
// values out of range here on purpose, such as month 0 or day 366.
struct Fields {
    int year, month, day, hour, minute, second;
};

// Shifts to the struct tm bases without any range check, so month 0 becomes tm_mon -1 and is left
// for MakeTimeValue to carry. The DST flag and week fields stay 0.
struct tm Tm(const Fields& f) {
    struct tm t = {};
    t.tm_year = f.year - 1900;
    t.tm_mon = f.month - 1;
    t.tm_mday = f.day;
    t.tm_hour = f.hour;
    t.tm_min = f.minute;
    t.tm_sec = f.second;
    return t;
}

TimeValue Make(const Fields& f) {
    return MakeTimeValue(Tm(f));
}

TimeValue MakeIn(const char* zone, const Fields& f) {
    // The zone object lives until the return, so two calls in one expression can each use a
    // different zone.
    ScopedTimeZone tz(zone);
    return Make(f);
}

std::string Describe(const char* zone, const Fields& f) {
    return testing::PrintToString(zone) + " " + std::to_string(f.year) + "-" +
           std::to_string(f.month) + "-" + std::to_string(f.day) + " " + std::to_string(f.hour) +
           ":" + std::to_string(f.minute) + ":" + std::to_string(f.second);
}

TEST(MakeTimeValue, KnownMoments) {
    struct Case {
        const char* zone;
        Fields fields;
        TimeValue want;
    };
    // The first two rows show the offset: the same reading is 9 * 3600 = 32400 seconds less in
    // Tokyo than in UTC, 898119225 - 32400 = 898086825.
    const Case kCases[] = {
        {"Asia/Tokyo", {1998, 6, 17, 21, 33, 45}, 898086825},
        {"UTC", {1998, 6, 17, 21, 33, 45}, 898119225},
        {"UTC", {1970, 1, 1, 0, 0, 0}, 0},
        {"Asia/Tokyo", {1970, 1, 1, 9, 0, 0}, 0},
        {"UTC", {2038, 1, 19, 3, 14, 7}, INT32_MAX},
        {"America/New_York", {2038, 1, 18, 22, 14, 7}, INT32_MAX},
        // West of UTC a local reading in 1969 can still lie after the epoch.
        {"America/New_York", {1969, 12, 31, 19, 0, 0}, 0},
        {"America/New_York", {1969, 12, 31, 23, 0, 0}, 4 * 3600},
        // Summer readings are standard time: no daylight-saving hour is taken off.
        {"America/New_York", {2000, 7, 1, 12, 0, 0}, 962470800},
        {"Europe/Berlin", {2000, 7, 1, 12, 0, 0}, 962449200},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Describe(c.zone, c.fields));
        EXPECT_EQ(MakeIn(c.zone, c.fields), c.want);
    }
}

TEST(MakeTimeValue, UnrepresentableMomentsAreMinusOne) {
    struct Case {
        const char* zone;
        Fields fields;
    };
    // Rows sit one second past a limit where they can: 08:59:59 in Tokyo on 1 January 1970 is one
    // second before the epoch.
    const Case kCases[] = {
        {"UTC", {1969, 12, 31, 23, 59, 59}},
        {"Asia/Tokyo", {1970, 1, 1, 8, 59, 59}},
        {"Asia/Tokyo", {1969, 12, 31, 23, 0, 0}},
        {"Europe/Berlin", {1969, 12, 31, 23, 59, 59}},
        {"UTC", {1900, 1, 1, 0, 0, 0}},
        {"UTC", {0, 1, 1, 0, 0, 0}},
        {"UTC", {2038, 1, 19, 3, 14, 8}},
        {"America/New_York", {2038, 1, 18, 22, 14, 8}},
        // East of UTC the wall-clock reading taken as UTC reaches the limit first.
        {"Asia/Tokyo", {2038, 1, 19, 3, 14, 8}},
        {"Asia/Tokyo", {2038, 1, 19, 12, 0, 0}},
        {"UTC", {2039, 1, 1, 0, 0, 0}},
        {"Asia/Tokyo", {2039, 6, 1, 0, 0, 0}},
        {"America/New_York", {2039, 6, 1, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Describe(c.zone, c.fields));
        EXPECT_EQ(MakeIn(c.zone, c.fields), -1);
    }
}

TEST(MakeTimeValue, WallClockLimitInTokyoStillAcceptsTheLastSecond) {
    // The value is 2147483647 - 32400 = 2147451247. One second later the answer is -1, although
    // that moment itself would still fit.
    EXPECT_EQ(MakeIn("Asia/Tokyo", {2038, 1, 19, 3, 14, 7}), INT32_MAX - 9 * 3600);
}

TEST(MakeTimeValue, FieldsCarryIntoTheirNeighbours) {
    struct Case {
        Fields given;
        Fields same;
    };
    // Month 12 * 98 + 6 of 1900 is June 1998, and 36525 days are the 100 years from 2000 to 2100
    // with 25 leap days. 99 * 60 + 45 seconds make 1:39:45.
    const Case kCases[] = {
        {{1998, 6, 31, 0, 0, 0}, {1998, 7, 1, 0, 0, 0}},
        {{1998, 12, 31, 24, 0, 0}, {1999, 1, 1, 0, 0, 0}},
        {{1998, 0, 15, 12, 0, 0}, {1997, 12, 15, 12, 0, 0}},
        {{1998, 13, 1, 0, 0, 0}, {1999, 1, 1, 0, 0, 0}},
        {{1998, 3, 0, 0, 0, 0}, {1998, 2, 28, 0, 0, 0}},
        {{2000, 3, 0, 0, 0, 0}, {2000, 2, 29, 0, 0, 0}},
        {{1998, 1, 1, 0, 0, 60}, {1998, 1, 1, 0, 1, 0}},
        {{1998, 1, 1, 0, 60, 0}, {1998, 1, 1, 1, 0, 0}},
        {{1998, 1, 1, 0, -1, 0}, {1997, 12, 31, 23, 59, 0}},
        {{1998, -11, 1, 0, 0, 0}, {1997, 1, 1, 0, 0, 0}},
        {{1998, 1, 366, 0, 0, 0}, {1999, 1, 1, 0, 0, 0}},
        {{1900, 12 * 98 + 6, 17, 21, 33, 45}, {1998, 6, 17, 21, 33, 45}},
        {{2100, 1, 1 - 36525, 0, 0, 0}, {2000, 1, 1, 0, 0, 0}},
        {{1998, 6, 17, 0, 0, 99 * 60 + 45}, {1998, 6, 17, 1, 39, 45}},
    };
    for (const char* zone : {"Asia/Tokyo", "UTC", "America/New_York", "Europe/Berlin"}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(Describe(zone, c.given));
            // Two answers of -1 would match as well, so a new row must stay between the 1970 and
            // 2038 limits in every zone listed.
            EXPECT_EQ(MakeIn(zone, c.given), MakeIn(zone, c.same));
        }
    }
}

TEST(MakeTimeValue, StandardOffsetAppliesAllYearRound) {
    // Around and inside the summer-time switches, a reading is always standard time.
    const Fields kReadings[] = {
        {2000, 1, 15, 12, 0, 0}, {2000, 4, 2, 2, 30, 0},   {2000, 3, 26, 2, 30, 0},
        {2000, 7, 1, 0, 0, 0},   {2000, 10, 29, 1, 30, 0}, {2037, 8, 1, 12, 0, 0},
    };
    struct Zone {
        const char* name;
        int standardOffset;
    };
    const Zone kZones[] = {
        {"America/New_York", -5 * 3600}, {"Europe/Berlin", 3600}, {"Asia/Tokyo", 9 * 3600}};
    for (const Zone& zone : kZones) {
        // In 2000, 02:30 on 2 April was skipped in New York and 02:30 on 26 March in Berlin, while
        // 01:30 on 29 October came twice in New York. Each still gets exactly one value.
        for (const Fields& f : kReadings) {
            SCOPED_TRACE(Describe(zone.name, f));
            // The offset is positive east of UTC, so it is subtracted: New York's -18000 makes the
            // value 5 hours larger than the UTC one.
            EXPECT_EQ(MakeIn(zone.name, f), MakeIn("UTC", f) - zone.standardOffset);
        }
    }
}

TEST(MakeTimeValue, ExtremeFieldsNeverOverflow) {
    ScopedTimeZone tz("Asia/Tokyo");
    struct tm t = {};
    for (int value : {INT_MAX, INT_MIN}) {
        t = {};
        t.tm_year = value;
        // Adding 1900 to INT_MAX does not fit an int, so the year has to be widened or bounded
        // before any arithmetic.
        EXPECT_EQ(MakeTimeValue(t), -1);
        t = {};
        t.tm_year = 70;
        t.tm_mon = value;
        t.tm_mday = value;
        t.tm_hour = value;
        t.tm_min = value;
        t.tm_sec = value;
        EXPECT_EQ(MakeTimeValue(t), -1);
    }
    // Large fields that cancel out land on an ordinary date.
    t = Tm({1998, 6, 17, 21, 33, 45});
    // Seconds reach INT_MAX here. Then 35791393 minutes and 22 seconds come off, leaving
    // 2147483625 seconds against minute -35791360, which is 21:33:45 again.
    t.tm_sec += INT_MAX - 45;
    t.tm_min -= (INT_MAX - 45) / 60;
    t.tm_sec -= (INT_MAX - 45) % 60;
    EXPECT_EQ(MakeTimeValue(t), 898086825);
}

// Samoa left out 30 December 2011. A reading of that day has one value all the same, whichever
// side of the change was converted before it.
TEST(MakeTimeValue, AReadingThatTheZoneLeftOutHasOneValueWhateverCameBefore) {
    ScopedTimeZone tz("Pacific/Apia");
    const auto reading = [](int month, int day, int hour) {
        struct tm local = {};
        // January is meant as the one after the change, so it falls in 2012 (112), while December
        // stays in 2011 (111).
        local.tm_year = 111 + (month == 1);
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        return local;
    };
    for (const int hour : {0, 9, 23}) {
        SCOPED_TRACE(hour);
        // The result is dropped; the call is there only so that a reading from before the change
        // has just been converted. The January call below does the same from the other side.
        MakeTimeValue(reading(12, 20, 12));
        const TimeValue afterEarlier = MakeTimeValue(reading(12, 30, hour));
        MakeTimeValue(reading(1, 10, 12));
        EXPECT_EQ(MakeTimeValue(reading(12, 30, hour)), afterEarlier);
    }
}

TEST(MakeTimeValue, IgnoresDstFlagAndWeekFields) {
    ScopedTimeZone tz("America/New_York");
    struct tm t = Tm({2000, 7, 1, 12, 0, 0});
    // All three are wrong or misleading for this date: 1 July 2000 was a Saturday (6) and day 182
    // of the year, and the value must still be the standard-time one.
    t.tm_isdst = 1;
    t.tm_wday = 5;
    t.tm_yday = 300;
    EXPECT_EQ(MakeTimeValue(t), 962470800);
}

// The per-day shortcut must give MakeTimeValue's value for every reading, also on the days a
// zone changes its clocks or its standard offset, and across the 1970 and 2038 limits.
TEST(TimeValueConverter, EqualsMakeTimeValueEverywhere) {
    const char* const kZones[] = {"UTC",
                                  "Asia/Tokyo",
                                  "America/New_York",
                                  "Europe/Berlin",
                                  "Australia/Lord_Howe",
                                  "Europe/Moscow",
                                  "America/Sao_Paulo",
                                  "Pacific/Kiritimati"};
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        // One converter serves the whole walk, so whatever it keeps from one day is put to the
        // test on the next.
        TimeValueConverter converter;
        struct tm local = {};
        local.tm_year = 69;
        local.tm_mday = 1;
        // Odd strides so that every hour of the day and every day of the year comes round.
        for (int64_t step = 0; local.tm_year < 139; ++step) {
            local.tm_hour += 1;
            local.tm_min += 7;
            local.tm_sec += 13;
            local.tm_mday += step % 5 == 0 ? 1 : 0;
            // Taken before timegm tidies the fields, so the probe can hold second 72, minute 66,
            // hour 24 or day 32, and the converter has to carry them too.
            const struct tm probe = local;
            struct tm copy = local;
            timegm(&copy); // keeps the fields small as they advance
            local = copy;
            ASSERT_EQ(converter.Convert(probe), MakeTimeValue(probe))
                << probe.tm_year + 1900 << "-" << probe.tm_mon + 1 << "-" << probe.tm_mday << " "
                << probe.tm_hour << ":" << probe.tm_min << ":" << probe.tm_sec;
        }
    }
}

// A windowed converter may skip the zone only where that cannot be seen: inside the window every
// value is MakeTimeValue's, and a reading whose value lies outside converts to a value outside.
TEST(TimeValueConverter, WindowedValuesEqualMakeTimeValueWithinTheWindow) {
    const char* const kZones[] = {"UTC", "Asia/Tokyo", "Pacific/Kiritimati", "Pacific/Pago_Pago",
                                  "America/Sao_Paulo"};
    // June 1998, a single second, and an inverted window.
    const TimeValue kWindows[][2] = {
        {896659200, 899251199}, {896659200, 896659200}, {899251199, 896659200}};
    for (const char* zone : kZones) {
        ScopedTimeZone tz(zone);
        for (const auto& window : kWindows) {
            SCOPED_TRACE(testing::Message() << zone << " " << window[0] << ".." << window[1]);
            TimeValueConverter converter(window[0], window[1]);
            // In the inverted window this is false for every value, so there only the check on
            // lying outside applies.
            const auto inside = [&](TimeValue t) { return t >= window[0] && t <= window[1]; };
            struct tm local = {};
            local.tm_year = 98;
            local.tm_mon = 4;
            local.tm_mday = 20;
            for (int step = 0; step < 50 * 24 * 4; ++step) {
                // Only the minutes grow, up to 72000, while the day field stays at 20. That covers
                // 50 days, from 20 May to 9 July, so a day's shortcut cannot rely on tm_mday
                // alone.
                local.tm_min += 15;
                const TimeValue plain = MakeTimeValue(local);
                const TimeValue windowed = converter.Convert(local);
                // Outside the window the two values may differ; they only have to agree on being
                // outside.
                ASSERT_EQ(inside(windowed), inside(plain)) << step;
                if (inside(plain)) {
                    ASSERT_EQ(windowed, plain) << step;
                }
            }
        }
    }
}

} // namespace
