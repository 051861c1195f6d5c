/*
 * Tests the calculation of the total connection time from a modem log, from the checks on the
 * input to the finished message. The fixture gives each test a fresh directory with an empty log,
 * a fixed time zone and a counter for the wait callback. Tests write their own log lines where
 * they need some, call Calculate with a year, a month and period rules, and compare the whole
 * outcome: text, icon, focus and success.
 */
#include "modemlog/calculate.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// Builds one log line: time stamp, separator, Shift_JIS text and a CRLF line end.
std::string Line(const char* stamp, const char8_t* text) {
    return std::string(stamp) + " - " + Sjis(text) + "\r\n";
}

Outcome Result(const char8_t* total) {
    return Outcome{Sjis(total), MB_ICONINFORMATION, Focus::Unchanged, true};
}

TEST(TotalText, HoursMinutesSeconds) {
    struct Case {
        int64_t seconds;
        const char8_t* want;
    };
    // Hours are padded to four places but never cut: 10214 is 2 * 3600 + 50 * 60 + 14, while
    // 36000000 needs five digits. Division rounds toward zero, so with a negative total each part
    // carries its own sign: -3661 gives -1 hour, -1 minute and -1 second, and the sign takes up
    // one of the padded places.
    const Case kCases[] = {
        {0, u8"合計接続時間は0000:00:00です。"},
        {59, u8"合計接続時間は0000:00:59です。"},
        {10214, u8"合計接続時間は0002:50:14です。"},
        {37230, u8"合計接続時間は0010:20:30です。"},
        {360000, u8"合計接続時間は0100:00:00です。"},
        {36000000, u8"合計接続時間は10000:00:00です。"},
        {-3661, u8"合計接続時間は-001:-1:-1です。"},
        {-59, u8"合計接続時間は0000:00:-59です。"},
        {4294967294, u8"合計接続時間は1193046:28:14です。"},
        {int64_t{1} << 40, u8"合計接続時間は305419896:36:16です。"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TotalText(c.seconds), Sjis(c.want));
    }
}

class CalculateTest : public testing::Test {
protected:
    // With the log present but empty, valid input succeeds with a total of zero.
    void SetUp() override { WriteFileBytes(m_log, ""); }

    Outcome Run(const std::string& path, const char* year, const char* month,
                const PeriodRules& rules) {
        return Calculate(path, year, month, rules, [this] { ++m_waits; });
    }

    // The period's limits and the log's stamps are local times, so the zone is fixed to make
    // results the same on every machine.
    ScopedTimeZone m_zone{"Asia/Tokyo"};
    // Must stay above m_log, which is initialized from it.
    TempDir m_dir;
    const std::string m_log = m_dir.File("Modemlog.txt");
    const PeriodRules m_default = DefaultPeriodRules();
    int m_waits = 0;
};

TEST_F(CalculateTest, ChecksInOrder) {
    const Outcome kNoPath{Sjis(u8"ログファイルを指定してください。"), MB_ICONEXCLAMATION,
                          Focus::LogFile, false};
    const Outcome kBadYear{Sjis(u8"集計年が不正です。"), MB_ICONEXCLAMATION, Focus::Year, false};
    const Outcome kBadMonth{Sjis(u8"集計月が不正です。"), MB_ICONEXCLAMATION, Focus::Month, false};
    const Outcome kBadDay{Sjis(u8"集計日が不正です。"), MB_ICONEXCLAMATION, Focus::Unchanged,
                          false};
    const Outcome kBadPeriod{Sjis(u8"集計期間が不正です。"), MB_ICONEXCLAMATION, Focus::Year,
                             false};
    const Outcome kNotFound{Sjis(u8"ログファイルがみつかりません。"), MB_ICONSTOP, Focus::LogFile,
                            false};
    const Outcome kZero = Result(u8"合計接続時間は0000:00:00です。");
    const std::string missing = m_dir.File("missing.txt");
    // Each set of rules spoils one end of the period: "x" is not a number, and "0" lies below the
    // first day of a month.
    const PeriodRules badStart = Rules(1, 2, "x", 1, 1, "");
    const PeriodRules badEnd = Rules(1, 0, "", 1, 2, "0");

    struct Case {
        const char* name;
        std::string path;
        const char* year;
        const char* month;
        PeriodRules rules;
        Outcome want;
    };
    // Several cases hold more than one mistake, and the earliest check decides: path, year, month,
    // days, period, then the file itself. The first has an empty path and year, month 13 and a bad
    // start day, yet only the path is reported. An empty month means the whole year. The largest
    // and smallest int as year must end in the period message too. A signed 32-bit count of
    // seconds runs out on 19 January 2038, between the last month accepted and the first one
    // refused.
    const Case kCases[] = {
        {"empty path first", "", "", "13", badStart, kNoPath},
        {"empty year", missing, "", "6", m_default, kBadYear},
        {"year without digits", missing, "abc", "13", m_default, kBadYear},
        {"month 13", missing, "1998", "13", badStart, kBadMonth},
        {"month 0", missing, "1998", "0", m_default, kBadMonth},
        {"bad start day", missing, "1998", "6", badStart, kBadDay},
        {"bad end day", missing, "1998", "6", badEnd, kBadDay},
        {"year 98 before the log is opened", missing, "98", "6", m_default, kBadPeriod},
        {"2038/1 cannot be represented", m_log, "2038", "1", m_default, kBadPeriod},
        {"start before 1970", m_log, "1970", "1", Rules(0, 0, "", 1, 1, ""), kBadPeriod},
        {"largest year", m_log, "2147483647", "", m_default, kBadPeriod},
        {"smallest year", m_log, "-2147483648", "", m_default, kBadPeriod},
        {"missing log", missing, "1998", "6", m_default, kNotFound},
        {"path of blanks", "   ", "1998", "6", m_default, kNotFound},
        {"directory", m_dir.path(), "1998", "6", m_default, kNotFound},
        {"2037/12 accepted", m_log, "2037", "12", m_default, kZero},
        {"whole year", m_log, "1998", "", m_default, kZero},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // All cases run on the same fixture object, so the count starts afresh for each.
        m_waits = 0;
        EXPECT_EQ(Run(c.path, c.year, c.month, c.rules), c.want);
        // The callback runs once for a calculation that succeeds and not at all for a refused one,
        // even when only the log is missing.
        EXPECT_EQ(m_waits, c.want.succeeded ? 1 : 0);
    }
}

TEST_F(CalculateTest, WorkedExample) {
    // The first session counts from 1 June 00:00:00, 1200 seconds. The second runs from 21:00:00
    // to 22:30:15, 5415 seconds: a repeated connect line does not move the start, and a repeated
    // statistics line adds nothing. The third is cut at 30 June 23:59:59, 3599 seconds. Together
    // that is 10214, or 2:50:14. Both wordings of the connect line and both widths of the
    // statistics line are recognized.
    WriteFileBytes(m_log, Line("05-31-1998 23:50:00", u8"接続が確立しました。") +
                              Line("06-01-1998 00:20:00", u8"ｾｯｼｮﾝの統計") +
                              Line("06-10-1998 21:00:00", u8"接続を確立しました。") +
                              Line("06-10-1998 21:05:00", u8"接続が確立しました。") +
                              Line("06-10-1998 22:30:15", u8"セッションの統計") +
                              Line("06-10-1998 22:30:16", u8"ｾｯｼｮﾝの統計") +
                              Line("06-30-1998 23:00:00", u8"接続が確立しました。") +
                              Line("07-01-1998 00:40:00", u8"セッションの統計"));
    EXPECT_EQ(Run(m_log, "1998", "6", m_default), Result(u8"合計接続時間は0002:50:14です。"));
}

TEST_F(CalculateTest, PeriodShapedByTheRules) {
    // The log opens with a statistics line that has no connect line before it, so for June that
    // session counts from the start of the period: 719 hours up to 30 June 23:00. The July session
    // adds nothing, but reading goes on past it, and the hour on 10 June makes 720.
    WriteFileBytes(m_log, Line("06-30-1998 23:00:00", u8"ｾｯｼｮﾝの統計") +
                              Line("07-01-1998 00:00:00", u8"接続が確立しました。") +
                              Line("07-01-1998 01:00:00", u8"ｾｯｼｮﾝの統計") +
                              Line("06-10-1998 21:00:00", u8"接続が確立しました。") +
                              Line("06-10-1998 22:00:00", u8"ｾｯｼｮﾝの統計"));
    struct Case {
        const char* name;
        PeriodRules rules;
        const char8_t* want;
    };
    const Case kCases[] = {
        {"calendar month", DefaultPeriodRules(), u8"合計接続時間は0720:00:00です。"},
        // Day 31 of June is 1 July, so the June session line lies before the period.
        {"specified day 31 of June", Rules(1, 2, "31", 2, 1, ""),
         u8"合計接続時間は0001:00:00です。"},
        {"start after end", Rules(2, 0, "", 0, 1, ""), u8"合計接続時間は0000:00:00です。"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(m_log, "1998", "6", c.rules), Result(c.want));
    }
}

TEST_F(CalculateTest, TotalBeyond32Bits) {
    // Seventy connections spanning the whole year add up to more than 2147483647 seconds.
    std::string log;
    for (int i = 0; i < 70; ++i)
        log += Line("01-01-1999 00:00:00", u8"接続が確立しました。") +
               Line("12-31-1999 23:59:59", u8"セッションの統計");
    WriteFileBytes(m_log, log);
    // One pass is 31535999 seconds, and 70 of them make 2207519930, which is 613199 hours, 58
    // minutes and 50 seconds. Each pass also jumps back to January, so the stamps need not rise
    // through the log.
    EXPECT_EQ(Run(m_log, "1999", "", m_default), Result(u8"合計接続時間は613199:58:50です。"));
}

TEST_F(CalculateTest, WithoutAWaitCursor) {
    // The callback may be left out; the result is the same as with one.
    EXPECT_EQ(Calculate(m_log, "1998", "6", m_default), Result(u8"合計接続時間は0000:00:00です。"));
}

} // namespace
