/*
 * Checks the call lists against Calculate, which totals the same log by itself, and against calls
 * worked out by hand. The fixture's tests write a log to one file, set the time zone, list the
 * calls and pass the result to ExpectCalculate or compare it with a table. The zone has to be set
 * before any stamp is converted, since the same log line means another moment in another zone. The
 * last two tests leave the log out and check the conversion between time values and standard-time
 * readings that the day split depends on.
 */
#include "modemlog/call_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "modemlog/calculate.h"
#include "modemlog/call_days.h"
#include "modemlog/standard_reading.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// Two wordings of the connection line and two of the session line, the latter in half-width and
// full-width katakana. The logs below mix them, so a wording that was not recognized would change
// the expected calls.
const char8_t kConnect[] = u8"接続が確立しました。";
const char8_t kConnectWo[] = u8"接続を確立しました。";
const char8_t kSession[] = u8"ｾｯｼｮﾝの統計";
const char8_t kSessionFull[] = u8"セッションの統計";

struct RulesCase {
    const char* name;
    PeriodRules rules;
};
// The arguments of Rules are month, kind and day for the start, then the same for the end. Month
// 0, 1, 2 is the previous, own or next month; kind 0, 1, 2 is its first day, last day or the given
// day. So (0, 2, "21", 1, 2, "20") for June runs from 21 May to 20 June. Days outside the month,
// such as 45 or -3, are carried over.
const RulesCase kRules[] = {
    {"calendar months", DefaultPeriodRules()},
    {"21st to 20th", Rules(0, 2, "21", 1, 2, "20")},
    {"overlapping: previous month's first to next month's last", Rules(0, 0, "", 2, 1, "")},
    {"gaps: 10th to 20th", Rules(1, 2, "10", 1, 2, "20")},
    {"start after end", Rules(2, 0, "", 0, 1, "")},
    {"specified day 31 carried into the next month", Rules(1, 2, "31", 1, 1, "")},
    {"days carried past a month", Rules(0, 2, "45", 2, 2, "-3")},
    {"last day to last day", Rules(0, 1, "", 1, 1, "")},
};

class CallListTest : public testing::Test {
protected:
    // Gives every test an existing, empty log. The failure cases with a bad year or month need it,
    // or they could fail for the missing file instead.
    void SetUp() override { WriteFileBytes(m_log, ""); }

    // The list against Calculate of the same inputs, and each call against the period's bounds.
    void ExpectCalculate(const CallList& list, const char* year, const char* month,
                         const PeriodRules& rules) {
        // Calculate reads m_log again, so the file and the time zone must still be those the list
        // was made with. An ASSERT in here leaves only this helper; the calling test goes on.
        const Outcome single = Calculate(m_log, year, month, rules);
        ASSERT_EQ(list.outcome.succeeded, single.succeeded);
        if (!single.succeeded) {
            EXPECT_EQ(list.outcome, single);
            EXPECT_TRUE(list.calls.empty());
            return;
        }
        EXPECT_EQ(TotalText(list.total), single.text);
        EXPECT_EQ(CallSeconds(list.calls), list.total);
        int64_t daySum = 0;
        // Splitting by day may neither lose nor double a second, even for calls over midnight or
        // cut by the period.
        for (const DayTotal& day : DaySeconds(list.calls, list.seconds))
            daySum += day.seconds;
        EXPECT_EQ(daySum, list.total);
        for (size_t i = 0; i < list.calls.size(); ++i) {
            const Call& call = list.calls[i];
            SCOPED_TRACE(testing::Message() << "call " << i);
            // May be negative: a session line can be stamped before its connection line. For the
            // same reason the checks below hold start and end to the period but never to each
            // other.
            EXPECT_EQ(call.seconds, int64_t{call.end} - call.start);
            // A connection that covers the whole period has no line inside it and is not counted,
            // so no call is cut at both ends.
            EXPECT_FALSE(call.cutAtStart && call.cutAtEnd);
            if (call.cutAtStart) {
                EXPECT_EQ(call.start, list.seconds.first);
            }
            if (call.cutAtEnd) {
                EXPECT_EQ(call.end, list.seconds.last);
            }
            EXPECT_GE(call.start, list.seconds.first);
            EXPECT_LE(call.start, list.seconds.last);
            EXPECT_GE(call.end, list.seconds.first);
            EXPECT_LE(call.end, list.seconds.last);
        }
    }

    // Must stay before m_log, whose initializer uses it; members are initialized in the order of
    // declaration.
    TempDir m_dir;
    const std::string m_log = m_dir.File("Modemlog.txt");
};

TEST_F(CallListTest, SumsEqualCalculateInEveryZoneAndRuleSet) {
    struct LogCase {
        const char* name;
        std::string bytes;
        const char* year;
    };
    // The handwritten sessions cross the turns of the year, the end of January and the night from
    // 20 to 21 June, which is the edge of the 21st to 20th rule. The log starts in 1997 because
    // January's period can reach back into December. The years 2011, 2037 and 1970 bring in the
    // day Samoa skipped and both ends of the 32-bit time range.
    const LogCase kLogs[] = {
        {"empty log", std::string(), "1998"},
        {"sessions across every month edge",
         LogLine(1997, 12, 31, 23, 0, 0, kConnect) + LogLine(1998, 1, 1, 1, 0, 0, kSession) +
             LogLine(1998, 1, 31, 22, 0, 0, kConnectWo) +
             LogLine(1998, 2, 1, 2, 0, 0, kSessionFull) + LogLine(1998, 6, 20, 23, 0, 0, kConnect) +
             LogLine(1998, 6, 21, 0, 30, 0, kSession) + LogLine(1998, 12, 31, 23, 59, 0, kConnect) +
             LogLine(1999, 1, 1, 0, 1, 0, kSession),
         "1998"},
        {"random 1", RandomYearLog(1, 1998), "1998"},
        {"random 2", RandomYearLog(2, 1998), "1998"},
        {"random leap year", RandomYearLog(3, 2000), "2000"},
        {"random about Apia's lost day", RandomYearLog(7, 2011), "2011"},
        {"random near 2038", RandomYearLog(4, 2037), "2037"},
        {"random near 1970", RandomYearLog(5, 1970), "1970"},
    };
    for (const char* zone :
         {"Asia/Tokyo", "UTC", "America/New_York", "Pacific/Apia", "Australia/Lord_Howe"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        for (const LogCase& log : kLogs) {
            SCOPED_TRACE(log.name);
            WriteFileBytes(m_log, log.bytes);
            for (const RulesCase& r : kRules) {
                SCOPED_TRACE(r.name);
                const YearCalls year = ListYearCalls(m_log, log.year, r.rules);
                ASSERT_TRUE(year.report.outcome.succeeded);
                ASSERT_EQ(year.calls.size(), 13u);
                // Index i means the same period in kMonthTexts, year.calls and year.report.rows.
                // The calls are compared even for a row without a total: if the single list fails
                // its calls are empty, and the year's entry must be empty too.
                for (size_t i = 0; i < 13; ++i) {
                    SCOPED_TRACE(kMonthTexts[i]);
                    const CallList single = ListCalls(m_log, log.year, kMonthTexts[i], r.rules);
                    ExpectCalculate(single, log.year, kMonthTexts[i], r.rules);
                    EXPECT_EQ(year.calls[i], single.calls);
                    if (year.report.rows[i].totaled) {
                        EXPECT_EQ(year.report.rows[i].seconds, single.total);
                    }
                }
            }
        }
    }
}

TEST_F(CallListTest, EachCallAsTheStateMachineAddsIt) {
    ScopedTimeZone tz("Asia/Tokyo");
    const TimeValue S = Utc(1998, 5, 31, 15, 0, 0); // 1998-06-01 00:00:00 at UTC+9
    // The last second of 30 June at UTC+9. It belongs to the period, so a call cut at the end
    // stops here and not at midnight: from 23:00:00 that is 3599 seconds, not 3600.
    const TimeValue E = Utc(1998, 6, 30, 14, 59, 59);
    // Takes the June clock at UTC+9. Before nine o'clock the hour goes negative and is carried
    // into the day before: at(1, 0, 20, 0) is 15:20 UTC on 31 May, 1200 seconds after S.
    const auto at = [](int day, int hour, int minute, int second) {
        return Utc(1998, 6, day, hour - 9, minute, second);
    };
    struct Case {
        const char* name;
        std::string log;
        std::vector<Call> want;
    };
    // In the first log the connection of 31 May counts only from S, 1200 seconds up to 00:20. The
    // second connection line at 21:05 does not restart the open call, so 21:00:00 to 22:30:15
    // gives 5415, and the session line one second later finds nothing open. A session line that
    // comes first in the period closes a call running since S, even with no connection line before
    // it, and even at S itself, where it lasts 0 seconds.
    const Case kCases[] = {
        {"the worked example: cut at the start, a repeated connection, cut at the end",
         LogLine(1998, 5, 31, 23, 50, 0, kConnect) + LogLine(1998, 6, 1, 0, 20, 0, kSession) +
             LogLine(1998, 6, 10, 21, 0, 0, kConnectWo) + LogLine(1998, 6, 10, 21, 5, 0, kConnect) +
             LogLine(1998, 6, 10, 22, 30, 15, kSessionFull) +
             LogLine(1998, 6, 10, 22, 30, 16, kSession) + LogLine(1998, 6, 30, 23, 0, 0, kConnect) +
             LogLine(1998, 7, 1, 0, 40, 0, kSessionFull),
         {{S, at(1, 0, 20, 0), 1200, true, false},
          {at(10, 21, 0, 0), at(10, 22, 30, 15), 5415, false, false},
          {at(30, 23, 0, 0), E, 3599, false, true}}},
        {"a session line stamped before its connection line",
         LogLine(1998, 6, 10, 12, 0, 0, kConnect) + LogLine(1998, 6, 10, 11, 0, 0, kSession),
         {{at(10, 12, 0, 0), at(10, 11, 0, 0), -3600, false, false}}},
        {"bounds belong to the period",
         LogLine(1998, 6, 1, 0, 0, 0, kConnect) + LogLine(1998, 6, 30, 23, 59, 59, kSession),
         {{S, E, int64_t{E} - S, false, false}}},
        {"a session line at the very start",
         LogLine(1998, 6, 1, 0, 0, 0, kSession) + LogLine(1998, 6, 2, 0, 0, 0, kSession),
         {{S, S, 0, true, false}}},
        {"a connection over the whole period counts nothing",
         LogLine(1998, 5, 20, 0, 0, 0, kConnect) + LogLine(1998, 7, 2, 0, 0, 0, kSession),
         {}},
        {"a connection over midnight is one call",
         LogLine(1998, 6, 10, 23, 30, 0, kConnect) + LogLine(1998, 6, 11, 0, 30, 0, kSession),
         {{at(10, 23, 30, 0), at(11, 0, 30, 0), 3600, false, false}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_log, c.log);
        int waits = 0;
        const CallList list = ListCalls(m_log, "1998", "6", DefaultPeriodRules(), [&] { ++waits; });
        ExpectCalculate(list, "1998", "6", DefaultPeriodRules());
        EXPECT_EQ(list.calls, c.want);
        EXPECT_EQ(list.year, 1998);
        EXPECT_EQ(list.month, 6);
        // The callback runs once per list, whether the log has two lines or eight.
        EXPECT_EQ(waits, 1);
    }
}

TEST_F(CallListTest, FailsAsCalculateDoes) {
    ScopedTimeZone tz("Asia/Tokyo");
    const std::string missing = m_dir.File("missing.txt");
    struct Case {
        const char* name;
        std::string path;
        const char* year;
        const char* month;
    };
    // January 2038 cannot be represented because its end lies past 03:14:07 UTC on the 19th, the
    // last second of a signed 32-bit time.
    const Case kCases[] = {
        {"empty path", "", "1998", "6"},       {"bad year", m_log, "", "6"},
        {"bad month", m_log, "1998", "13"},    {"cannot be represented", m_log, "2038", "1"},
        {"missing log", missing, "1998", "6"}, {"directory", m_dir.path(), "1998", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const CallList list = ListCalls(c.path, c.year, c.month, DefaultPeriodRules());
        const Outcome calculate = Calculate(c.path, c.year, c.month, DefaultPeriodRules());
        // Without this, two successes with equal outcomes could pass as well.
        ASSERT_FALSE(calculate.succeeded);
        EXPECT_EQ(list.outcome, calculate);
        EXPECT_TRUE(list.calls.empty());
    }
}

TEST_F(CallListTest, DaysSplitAtTheStampsMidnight) {
    struct Case {
        const char* zone;
        const char* name;
        std::string log;
        std::vector<std::pair<int, int64_t>> want; // day of June and its seconds, the rest 0
    };
    // A call from 23:30 to 00:45 gives 1800 seconds to its first day and 2700 to the next. The
    // negative call, 00:30 back to 23:30 of the day before, is not split: its -3600 falls on the
    // 10th, where the later hour cancels it, and the 9th stays 0. In New York the summer clock
    // would read 00:30 to 01:30 and put the whole call on the 11th.
    const Case kCases[] = {
        {"Asia/Tokyo",
         "a call over midnight",
         LogLine(1998, 6, 10, 23, 30, 0, kConnect) + LogLine(1998, 6, 11, 0, 45, 0, kSession),
         {{10, 1800}, {11, 2700}}},
        {"Asia/Tokyo",
         "over two midnights",
         LogLine(1998, 6, 10, 23, 0, 0, kConnect) + LogLine(1998, 6, 12, 1, 0, 0, kSession),
         {{10, 3600}, {11, 86400}, {12, 3600}}},
        {"Asia/Tokyo",
         "cut at both ends of the period",
         LogLine(1998, 6, 1, 0, 10, 0, kSession) + LogLine(1998, 6, 30, 23, 0, 0, kConnect),
         {{1, 600}, {30, 3599}}},
        {"Asia/Tokyo",
         "a negative call counts on its day",
         LogLine(1998, 6, 10, 0, 30, 0, kConnect) + LogLine(1998, 6, 9, 23, 30, 0, kSession) +
             LogLine(1998, 6, 10, 1, 0, 0, kConnect) + LogLine(1998, 6, 10, 2, 0, 0, kSession),
         {{10, 0}}},
        // In summer the clocks read an hour on; the days follow the stamps.
        {"America/New_York",
         "summer: the stamps' midnight",
         LogLine(1998, 6, 10, 23, 30, 0, kConnect) + LogLine(1998, 6, 11, 0, 30, 0, kSession),
         {{10, 1800}, {11, 1800}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.zone << ": " << c.name);
        ScopedTimeZone tz(c.zone);
        WriteFileBytes(m_log, c.log);
        const CallList list = ListCalls(m_log, "1998", "6", DefaultPeriodRules());
        ASSERT_TRUE(list.outcome.succeeded);
        const std::vector<DayTotal> days = DaySeconds(list.calls, list.seconds);
        // June has 30 entries, since days without calls are listed too, with 0.
        ASSERT_EQ(days.size(), 30u);
        std::vector<int64_t> want(30, 0);
        for (const auto& [day, seconds] : c.want)
            want[day - 1] = seconds;
        for (size_t i = 0; i < 30; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(DayLabel(days[i].day), "6/" + std::to_string(i + 1));
            EXPECT_EQ(days[i].seconds, want[i]);
        }
    }
}

TEST(StandardReading, TheStampsClock) {
    struct Case {
        const char* zone;
        struct tm reading;
        const char* want;
    };
    // The tm fields run second, minute, hour, day, month from 0, year from 1900, so {0, 45, 21,
    // 17, 5, 98} is 17 June 1998, 21:45:00. New York's clocks skipped 02:30 on 5 April 1998 and
    // showed 01:30 twice on 25 October; in standard time each is one plain moment.
    const Case kCases[] = {
        {"Asia/Tokyo", {0, 45, 21, 17, 5, 98, 0, 0, 0, 0, nullptr}, "1998-06-17T21:45:00"},
        // Summer and winter alike: the log's stamps are standard time.
        {"America/New_York", {30, 59, 1, 5, 3, 98, 0, 0, 0, 0, nullptr}, "1998-04-05T01:59:30"},
        {"America/New_York", {0, 30, 2, 5, 3, 98, 0, 0, 0, 0, nullptr}, "1998-04-05T02:30:00"},
        {"America/New_York", {0, 30, 1, 25, 9, 98, 0, 0, 0, 0, nullptr}, "1998-10-25T01:30:00"},
        {"Australia/Lord_Howe", {0, 15, 2, 1, 9, 117, 0, 0, 0, 0, nullptr}, "2017-10-01T02:15:00"},
        {"Pacific/Apia", {0, 0, 12, 29, 11, 111, 0, 0, 0, 0, nullptr}, "2011-12-29T12:00:00"},
        // Samoa's standard offset moved by a day here, so that two readings give this value.
        {"Pacific/Apia", {0, 0, 12, 31, 11, 111, 0, 0, 0, 0, nullptr}, nullptr},
        {"Pacific/Apia", {0, 0, 12, 1, 5, 112, 0, 0, 0, 0, nullptr}, "2012-06-01T12:00:00"},
        {"UTC", {7, 14, 3, 19, 0, 138, 0, 0, 0, 0, nullptr}, "2038-01-19T03:14:07"},
        {"UTC", {0, 0, 0, 1, 0, 70, 0, 0, 0, 0, nullptr}, "1970-01-01T00:00:00"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << (c.want ? c.want : "-"));
        ScopedTimeZone tz(c.zone);
        const TimeValue value = MakeTimeValue(c.reading);
        // Only -1 is refused, as 0 is a real value: the 1970 row gives it.
        ASSERT_NE(value, -1);
        if (c.want) {
            EXPECT_EQ(ReadingText(value), c.want);
        }
        // Holds for the row without a text too: whichever of the two readings comes back, it must
        // lead to the same value.
        EXPECT_EQ(MakeTimeValue(StandardReading(value)), value);
    }
}

} // namespace

namespace {

TEST(StandardClock, ReadsAsStandardWallClock) {
    for (const char* zone :
         {"Asia/Tokyo", "UTC", "America/New_York", "Pacific/Apia", "Australia/Lord_Howe"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        // One clock serves all 20000 values of a zone, so anything it kept from an earlier value
        // would show as a wrong reading later. It is built after tz, with the zone already set.
        StandardClock clock;
        // The fixed seed gives the same values on every run, so a failure can be repeated.
        std::mt19937 random(11);
        // Runs of values within a day, jumps between days and years, and the seconds about
        // midnights and the changes of the offset.
        TimeValue value = Utc(2011, 1, 1, 0, 0, 0);
        for (int i = 0; i < 20000; ++i) {
            const unsigned kind = random() % 10;
            if (kind < 6)
                value += static_cast<TimeValue>(random() % 600);
            else if (kind < 8)
                value += static_cast<TimeValue>(random() % (3 * 86400));
            else if (kind < 9)
                value -= static_cast<TimeValue>(random() % (40 * 86400));
            else
                value = static_cast<TimeValue>(random() % 2000000000u);
            const int64_t wallClock = clock.WallClock(value), plain = StandardWallClock(value);
            if (wallClock == plain)
                continue;
            // Only where two readings give the value may the two pick different ones.
            const auto valueOf = [](int64_t reading) {
                // A wall clock is a reading counted in seconds as if it were UTC, so gmtime_r
                // gives back its fields. It also sets the daylight saving flag to 0, which marks
                // them as standard time.
                const time_t at = static_cast<time_t>(reading);
                struct tm fields = {};
                gmtime_r(&at, &fields);
                return MakeTimeValue(fields);
            };
            ASSERT_EQ(valueOf(wallClock), value) << value;
            ASSERT_EQ(valueOf(plain), value) << value;
            // Of these zones only Apia, whose standard offset moved by a day, has values with two
            // readings; a difference in another zone is an error even if both readings convert
            // back.
            ASSERT_STREQ(zone, "Pacific/Apia") << value;
        }
    }
}

} // namespace
