// Logs that no modem driver writes: the total and the compacted log must still be exactly what
// the plain piece-by-piece reading gives, without a crash or an overflow.

#include <gtest/gtest.h>

#include <cstdio>

#include <random>
#include <string>

#include "modemlog/calculate.h"
#include "modemlog/compaction.h"
#include "period/period_rules.h"
#include "platform/time_value.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"
#include "tests/reference/reference.h"

namespace {

std::string Conn() {
    return Sjis(u8"接続が確立しました。");
}

std::string Sess() {
    return Sjis(u8"ｾｯｼｮﾝの統計");
}

// Every month-day-year and time field out of its range, once in a connection line and once in a
// session line.
std::string OutOfRangeStamps() {
    const char* kStamps[] = {
        "00-15-1998 12:00:00", "13-15-1997 12:00:00", "99-99-9999 99:99:99", "06-00-1998 00:00:00",
        "06-99-1998 00:00:00", "06-15-1998 24:00:00", "06-15-1998 99:00:00", "06-15-1998 00:99:00",
        "06-15-1998 00:00:99", "06-15-0000 00:00:00", "06-15-1969 23:59:59", "01-19-2038 03:14:08",
        "06-15-2039 00:00:00", "-1--1--001 -1:-1:-1", "+6-+1-+998 +1:+1:+1", "  -  -     :  :    ",
        "ab-cd-efgh ij:kl:mn", "06-15-1998",
    };
    std::string log;
    for (const char* stamp : kStamps)
        log += std::string(stamp) + " " + Conn() + "\r\n" + stamp + " " + Sess() + "\r\n";
    return log;
}

// Pairs whose sessions come before their connections, and pairs that each span the whole period,
// so that the total passes what 32 bits hold in either direction.
std::string OutOfOrder(int pairs) {
    std::string log;
    // Each session closes the connection of its own pair with a stamp 36892799 seconds earlier, so
    // 100 pairs make -3689279900, below the 32-bit minimum of -2147483648. That is -1024799 hours,
    // -58 minutes and -20 seconds, each part with its own sign.
    for (int i = 0; i < pairs; ++i) {
        log += "01-31-1999 23:59:59 " + Conn() + "\r\n";
        log += "12-01-1997 00:00:00 " + Sess() + "\r\n";
    }
    return log;
}

std::string Spanning(int pairs) {
    std::string log;
    // Each pair adds the same 36892799 seconds with a positive sign, so the 59th pair already
    // passes 2147483647.
    for (int i = 0; i < pairs; ++i) {
        log += "12-01-1997 00:00:00 " + Conn() + "\r\n";
        log += "01-31-1999 23:59:59 " + Sess() + "\r\n";
    }
    return log;
}

// One log with its expected results. A null total or compacted leaves only the comparison with the
// reference reading.
struct Case {
    const char* name;
    std::string log;
    const char8_t* total;            // for 1998, no month, from December before to January after
    const char* compacted = nullptr; // when it is plain to state; else the plain reading's
};

class BadLogContent : public testing::Test {
protected:
    // The stamps in the log carry no zone, while the start and end used below are given for UTC;
    // under another zone the fixed totals that reach the period's edges would shift.
    ScopedTimeZone m_zone{"UTC"};
    TempDir m_dir;
};

TEST_F(BadLogContent, TotalsAndCompactionsEqualThePlainReading) {
    const std::string tenMiB(10 << 20, 'z');
    // A piece counts only by the stamp at its own start. With the marker at the end of 10 MiB, its
    // piece starts with z and adds nothing to the total, though compaction keeps the line. A lone
    // CR ends no line, so connection and session share a piece: only the connection is taken, and
    // it runs to the period's end. From 10 June 21:00:00 to 31 January 23:59:59 are 235 days and
    // 2:59:59, which gives 5642:59:59.
    const Case kCases[] = {
        {"empty", "", u8"合計接続時間は0000:00:00です。", ""},
        {"binary garbage", RandomBytes(256 << 10, 1), u8"合計接続時間は0000:00:00です。"},
        {"binary garbage around markers",
         RandomBytes(3000, 2) + "\n06-10-1998 21:00:00 " + Conn() + RandomBytes(3000, 3), nullptr},
        {"a NUL before the marker hides it",
         "06-10-1998 21:00:00 " + std::string(1, '\0') + Conn() + "\r\n",
         u8"合計接続時間は0000:00:00です。", ""},
        {"a NUL after the marker", "06-10-1998 21:00:00 " + Conn() + std::string(1, '\0') + "x\r\n",
         u8"合計接続時間は5642:59:59です。"},
        {"invalid Shift_JIS around the marker",
         "06-10-1998 21:00:00 \x81\xFF\x85\x40" + Conn() + "\x81\r\n" +
             "06-10-1998 22:00:00 \xA0\xFD" + Sess() + "\xFC\r\n",
         u8"合計接続時間は0001:00:00です。"},
        {"a lone CR joins two stamps into one line",
         "06-10-1998 21:00:00 " + Conn() + "\r06-10-1998 22:00:00 " + Sess() + "\r\n",
         u8"合計接続時間は5642:59:59です。"},
        {"a line of 10 MiB with the marker at its end",
         "06-10-1998 21:00:00 " + tenMiB + Conn() + "\r\n", u8"合計接続時間は0000:00:00です。"},
        {"a line of 10 MiB with the marker at its start",
         "06-10-1998 21:00:00 " + Conn() + tenMiB + "\r\n", u8"合計接続時間は5642:59:59です。"},
        {"a last line without line end",
         "06-10-1998 21:00:00 " + Conn() + "\r\n06-10-1998 21:30:00 " + Sess(),
         u8"合計接続時間は0000:30:00です。"},
        {"timestamps out of every range", OutOfRangeStamps(), nullptr},
        {"sessions before their connections", OutOfOrder(100),
         u8"合計接続時間は-1024799:-58:-20です。"},
        {"connections that span the period", Spanning(100), u8"合計接続時間は1024799:58:20です。"},
    };
    PeriodRules rules = DefaultPeriodRules();
    rules.m_nStartMonth = 0;
    rules.m_nEndMonth = 2;
    // These bounds must match what Calculate derives from the year 1998 and the month rules above,
    // because the reference is handed them directly. They lie 427 days less one second apart.
    const TimeValue start = 880934400; // 1997-12-01 00:00:00 UTC
    const TimeValue end = 917827199;   // 1999-01-31 23:59:59 UTC
    const std::string log = m_dir.File("Modemlog.txt");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(log, c.log);
        std::string reference;
        // Both reference readings and Calculate must run before CompactLog, which replaces the log
        // at this path.
        ASSERT_TRUE(ReferenceCompaction(log, &reference));
        const int64_t referenceTotal = ReferenceConnectionTime(log, start, end);

        const Outcome outcome = Calculate(log, "1998", "", rules);
        EXPECT_TRUE(outcome.succeeded);
        EXPECT_EQ(outcome.text, TotalText(referenceTotal));
        // The fixed text catches a mistake that the reference and Calculate might share.
        if (c.total) {
            EXPECT_EQ(outcome.text, Sjis(c.total));
        }

        // Another log's backup would hold lines that this one lacks, to be carried over.
        std::remove(m_dir.File("Modemlog.BAK").c_str());
        EXPECT_TRUE(CompactLog(log).succeeded);
        const std::string compacted = ReadFileBytes(log);
        // A plain comparison with the two sizes keeps a failure from printing texts of 10 MiB,
        // since EXPECT_EQ prints its operands.
        EXPECT_TRUE(compacted == reference)
            << "compacted to " << compacted.size() << " bytes, " << reference.size() << " expected";
        if (c.compacted) {
            EXPECT_EQ(compacted, c.compacted);
        }
        EXPECT_EQ(ReadFileBytes(m_dir.File("Modemlog.BAK")), c.log);
    }
}

TEST_F(BadLogContent, LongLinesAreCopiedWhole) {
    const std::string tenMiB(10 << 20, 'z');
    // The marker stands at the far end, near the start, and in the middle behind a lone CR, so a
    // match in one piece must save the pieces already read as well as those still to come.
    const std::string kLines[] = {
        "06-10-1998 21:00:00 " + tenMiB + Conn(),
        "06-10-1998 21:00:00 " + Sess() + tenMiB,
        "06-10-1998 21:00:00 " + tenMiB + "\r" + Conn() + tenMiB,
    };
    const std::string log = m_dir.File("Modemlog.txt");
    for (const std::string& line : kLines) {
        WriteFileBytes(log, "plain\r\n" + line + "\r\nplain\r\n");
        std::remove(m_dir.File("Modemlog.BAK").c_str());
        EXPECT_TRUE(CompactLog(log).succeeded);
        EXPECT_TRUE(ReadFileBytes(log) == line + "\r\n");
    }
}

} // namespace
