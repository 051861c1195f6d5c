/*
 * Checks ReportYear against Calculate run on the same log, year and rules: a successful report has
 * twelve month rows and then one for the whole year, and each must agree with a Calculate of its
 * own. The fixture sets the time zone, creates the log in a temporary directory and counts calls
 * of the callback that Run hands over, a count that tests reset before each run they check.
 * DurationText and ReportTsv are tested without it, on rows built by hand.
 */
#include "modemlog/year_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "modemlog/calculate.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

class YearReportTest : public testing::Test {
protected:
    // The log has to exist even for tests that write no lines, or they would run into a missing
    // file instead.
    void SetUp() override { WriteFileBytes(m_log, ""); }

    YearReport Run(const std::string& path, const char* year, const PeriodRules& rules) {
        return ReportYear(path, year, rules, [this] { ++m_waits; });
    }

    // Each row against Calculate of its own for the same year and month.
    void ExpectThirteenCalculates(const YearReport& report, const char* year,
                                  const PeriodRules& rules) {
        ASSERT_TRUE(report.outcome.succeeded);
        // Stops here on a wrong size, since the loop below indexes the rows without a check of its
        // own.
        ASSERT_EQ(report.rows.size(), 13u);
        for (size_t i = 0; i < 13; ++i) {
            SCOPED_TRACE(kMonthTexts[i]);
            const ReportRow& row = report.rows[i];
            const Outcome single = Calculate(m_log, year, kMonthTexts[i], rules);
            // Index 5 is June, month 6; index 12 is the whole-year row, which carries month 0.
            EXPECT_EQ(row.month, i < 12 ? static_cast<int32_t>(i + 1) : 0);
            EXPECT_EQ(row.periodText, PeriodText(year, kMonthTexts[i], rules));
            EXPECT_EQ(row.totaled, single.succeeded);
            if (single.succeeded)
                EXPECT_EQ(TotalText(row.seconds), single.text);
            else
                EXPECT_EQ(row.reason, single.text);
        }
    }

    // Tokyo is nine hours ahead of UTC, so its midnight on 1 January 1970 lies at -32400 seconds,
    // which matters to the cases near 1970.
    ScopedTimeZone m_zone{"Asia/Tokyo"};
    TempDir m_dir;
    const std::string m_log = m_dir.File("Modemlog.txt");
    int m_waits = 0;
};

struct RulesCase {
    const char* name;
    PeriodRules rules;
};
// Each side of Rules is a month (0 previous, 1 same, 2 next), a day rule (0 first, 1 last, 2 the
// day in the text) and that text. For June, "start after end" runs from 1 July back to 31 May.
// Carried through the calendar, day 45 of May is 14 June and day -3 of July is 27 June.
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

TEST_F(YearReportTest, EqualsThirteenCalculates) {
    struct LogCase {
        const char* name;
        std::string bytes;
        const char* year;
    };
    // The session from 23:00 on 20 June to 00:30 on the 21st stays within a calendar month but
    // crosses the edge of the "21st to 20th" rules.
    const LogCase kLogs[] = {
        {"empty log", std::string(), "1998"},
        {"sessions across every month edge",
         LogLine(1997, 12, 31, 23, 0, 0, u8"接続が確立しました。") +
             LogLine(1998, 1, 1, 1, 0, 0, u8"ｾｯｼｮﾝの統計") +
             LogLine(1998, 1, 31, 22, 0, 0, u8"接続を確立しました。") +
             LogLine(1998, 2, 1, 2, 0, 0, u8"セッションの統計") +
             LogLine(1998, 6, 20, 23, 0, 0, u8"接続が確立しました。") +
             LogLine(1998, 6, 21, 0, 30, 0, u8"ｾｯｼｮﾝの統計") +
             LogLine(1998, 12, 31, 23, 59, 0, u8"接続が確立しました。") +
             LogLine(1999, 1, 1, 0, 1, 0, u8"ｾｯｼｮﾝの統計"),
         "1998"},
        {"a connection still open at the end",
         LogLine(1998, 3, 10, 12, 0, 0, u8"接続が確立しました。") +
             LogLine(1998, 3, 10, 13, 0, 0, u8"ｾｯｼｮﾝの統計") +
             LogLine(1998, 9, 5, 8, 0, 0, u8"接続が確立しました。"),
         "1998"},
        {"random 1", RandomYearLog(1, 1998), "1998"},
        {"random 2", RandomYearLog(2, 1998), "1998"},
        {"random leap year", RandomYearLog(3, 2000), "2000"},
        {"random near 2038", RandomYearLog(4, 2037), "2037"},
        {"random near 1970", RandomYearLog(5, 1970), "1970"},
    };
    for (const LogCase& log : kLogs) {
        SCOPED_TRACE(log.name);
        WriteFileBytes(m_log, log.bytes);
        for (const RulesCase& r : kRules) {
            SCOPED_TRACE(r.name);
            m_waits = 0;
            const YearReport report = Run(m_log, log.year, r.rules);
            ExpectThirteenCalculates(report, log.year, r.rules);
            // One call for the whole report, even where some of its thirteen rows fail.
            EXPECT_EQ(m_waits, 1);
        }
    }
}

TEST_F(YearReportTest, RowsThatCannotBeRepresented) {
    WriteFileBytes(m_log, RandomYearLog(6, 2037));
    struct Case {
        const char* name;
        const char* year;
        PeriodRules rules;
        std::vector<int32_t> failing;
    };
    // A signed 32-bit count of seconds ends on 19 January 2038, so a December period that ends on
    // 31 January does not fit. February 1970 starts at Tokyo midnight on 1 January, still before
    // 0. The whole-year row, 0, fails along with them.
    const Case kCases[] = {
        {"December's period ends in 2038", "2037", Rules(1, 0, "", 2, 1, ""), {12, 0}},
        {"January's and February's start before 1970 UTC",
         "1970",
         Rules(0, 0, "", 1, 1, ""),
         {1, 2, 0}},
        {"every month representable", "2037", DefaultPeriodRules(), {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const YearReport report = Run(m_log, c.year, c.rules);
        ExpectThirteenCalculates(report, c.year, c.rules);
        std::vector<int32_t> failing;
        for (const ReportRow& row : report.rows) {
            if (!row.totaled) {
                failing.push_back(row.month);
                EXPECT_EQ(row.reason, Sjis(u8"集計期間が不正です。"));
                EXPECT_FALSE(row.periodText.empty());
            }
        }
        EXPECT_EQ(failing, c.failing);
    }
}

TEST_F(YearReportTest, EndsBeforeTheScanAsCalculateDoes) {
    const std::string missing = m_dir.File("missing.txt");
    const PeriodRules kDefault = DefaultPeriodRules();
    struct Case {
        const char* name;
        std::string path;
        const char* year;
        PeriodRules rules;
    };
    // Some cases have two faults at once, such as an empty path with a bad start day, so the
    // report must also choose between them as Calculate does. The year 2038 ends the whole report,
    // whereas the 2037 and 1970 cases above lose single rows.
    const Case kCases[] = {
        {"empty path", "", "", Rules(1, 2, "x", 1, 1, "")},
        {"empty year", missing, "", kDefault},
        {"year without digits", m_log, "abc", kDefault},
        {"bad start day", m_log, "1998", Rules(1, 2, "x", 1, 1, "")},
        {"bad end day", missing, "1998", Rules(1, 0, "", 1, 2, "0")},
        {"day rule no button stands for", m_log, "1998", Rules(1, 7, "", 1, 1, "")},
        {"year 98 before the log is opened", missing, "98", kDefault},
        {"2038: no month representable", m_log, "2038", kDefault},
        {"missing log", missing, "1998", kDefault},
        {"directory", m_dir.path(), "1998", kDefault},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_waits = 0;
        const YearReport report = Run(c.path, c.year, c.rules);
        const Outcome calculate = Calculate(c.path, c.year, "", c.rules);
        ASSERT_FALSE(calculate.succeeded);
        EXPECT_EQ(report.outcome, calculate);
        EXPECT_TRUE(report.rows.empty());
        EXPECT_EQ(m_waits, 0);
    }
}

TEST(YearReportText, DurationsAndTsv) {
    // 10214 is 2 * 3600 + 50 * 60 + 14. Hours are padded to four digits but may take more, as
    // 36000000 / 3600 = 10000 shows.
    EXPECT_EQ(DurationText(0), "0000:00:00");
    EXPECT_EQ(DurationText(10214), "0002:50:14");
    EXPECT_EQ(DurationText(36000000), "10000:00:00");

    YearReport report;
    report.outcome.succeeded = true;
    ReportRow june;
    june.month = 6;
    june.periodText = Sjis(u8"1998年06月01日～1998年06月30日");
    june.totaled = true;
    june.seconds = 10214;
    // The month keeps its default, which the TSV shows as the year label, and totaled is left
    // unset, so the reason stands in the last column in place of a time.
    ReportRow year;
    year.periodText = Sjis(u8"1998年01月01日～1998年12月31日");
    year.reason = Sjis(u8"集計期間が不正です。");
    report.rows = {june, year};
    EXPECT_EQ(ReportTsv(report),
              Sjis(u8"月\t計算期間\t接続時間\n"
                   u8"6月\t1998年06月01日～1998年06月30日\t0002:50:14\n"
                   u8"年間\t1998年01月01日～1998年12月31日\t集計期間が不正です。\n"));
}

} // namespace
