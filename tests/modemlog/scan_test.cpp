/*
 * Checks how ScanConnectionTime adds up seconds of connection from a modem log, using small logs
 * built in the tests. A case lists stamps and markers, Log turns them into the text of a log, and
 * Scan writes that to a temporary file, opens it as text and returns the total for the period. The
 * cases walk through the scan's states, initial, open and closed, then probe the bounds of the
 * period, a total past 32 bits and a line too long for one 256-byte read.
 */
#include "modemlog/connection_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// The kConn markers open a connection and the kSess markers close it. Each pair differs only in
// spelling, by one particle or by half-width against full-width kana, and the scan must treat both
// spellings alike. kBoth puts one of each on a single line.
enum Marker { kNone, kConnGa, kConnWo, kSessHalf, kSessFull, kBoth };

std::string MarkerText(Marker marker) {
    switch (marker) {
    case kConnGa:
        return Sjis(u8"接続が確立しました。");
    case kConnWo:
        return Sjis(u8"接続を確立しました。");
    case kSessHalf:
        return Sjis(u8"ｾｯｼｮﾝの統計");
    case kSessFull:
        return Sjis(u8"セッションの統計");
    case kBoth:
        return Sjis(u8"接続が確立しました。セッションの統計");
    case kNone:
        break;
    }
    return "Dialing 0123456789";
}

struct Line {
    const char* stamp;
    Marker marker;
};

// Lines keep the order given, even when their stamps run backwards, because the scan's state
// follows file order and not time order.
std::string Log(const std::vector<Line>& lines) {
    std::string log;
    for (const Line& line : lines)
        log += std::string(line.stamp) + " - " + MarkerText(line.marker) + "\r\n";
    return log;
}

class ScanTest : public testing::Test {
protected:
    int64_t Scan(const std::string& bytes, TimeValue start, TimeValue end) {
        const std::string path = m_dir.File("Modemlog.txt");
        WriteFileBytes(path, bytes);
        TextStream log;
        // EXPECT and not ASSERT: a failing ASSERT_TRUE returns without a value, which does not
        // compile in a function that returns the total.
        EXPECT_TRUE(log.Open(path, "rt"));
        return ScanConnectionTime(log, start, end);
    }

    // The stamps in the log name no zone. With UTC in force they run on the same clock as the
    // bounds from Utc, so expected totals are plain differences.
    ScopedTimeZone m_zone{"UTC"};
    TempDir m_dir;
    const TimeValue m_start = Utc(1998, 6, 1, 0, 0, 0);
    const TimeValue m_end = Utc(1998, 6, 30, 23, 59, 59);
};

TEST_F(ScanTest, StateMachine) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int64_t want;
    };
    // The worked example takes all the states in turn. The May connection lies outside the period,
    // so the first session counts from the start, 1200 s. The connection of 21:00:00 stays the
    // start despite the repeat at 21:05:00 and gives 5415 s at 22:30:15; the session a second
    // later finds nothing open. The last connection is closed only in July, so it counts up to the
    // end, 3599 s. Together that is 10214.
    const Case kCases[] = {
        {"empty log", {}, 0},
        {"no marker lines", {{"06-10-1998 21:00:00", kNone}, {"06-10-1998 22:00:00", kNone}}, 0},
        {"initial, session: counts from the start", {{"06-01-1998 00:20:00", kSessHalf}}, 1200},
        {"initial, connection: open up to the end", {{"06-30-1998 23:00:00", kConnWo}}, 3599},
        {"open, session",
         {{"06-10-1998 21:00:00", kConnGa}, {"06-10-1998 22:30:15", kSessFull}},
         5415},
        {"open, connection: the start stays",
         {{"06-10-1998 21:00:00", kConnGa},
          {"06-10-1998 21:05:00", kConnWo},
          {"06-10-1998 21:10:00", kSessHalf}},
         600},
        {"closed, connection: opens again",
         {{"06-10-1998 21:00:00", kConnGa},
          {"06-10-1998 21:10:00", kSessHalf},
          {"06-11-1998 08:00:00", kConnGa},
          {"06-11-1998 08:00:30", kSessFull}},
         630},
        {"closed, session: adds nothing",
         {{"06-10-1998 21:00:00", kConnGa},
          {"06-10-1998 21:10:00", kSessHalf},
          {"06-10-1998 21:10:01", kSessHalf}},
         600},
        {"initial, both markers: the connection wins", {{"06-30-1998 23:00:00", kBoth}}, 3599},
        {"open, both markers: the session closes",
         {{"06-10-1998 21:00:00", kConnGa}, {"06-10-1998 21:00:10", kBoth}},
         10},
        {"session before its connection: negative",
         {{"06-10-1998 21:00:00", kConnGa}, {"06-10-1998 20:00:00", kSessHalf}},
         -3600},
        {"marker lines all outside the period",
         {{"05-31-1998 23:00:00", kConnGa},
          {"05-31-1998 23:30:00", kSessHalf},
          {"07-01-1998 00:00:00", kConnGa}},
         0},
        {"session after the period: open up to the end",
         {{"06-30-1998 23:00:00", kConnGa}, {"07-01-1998 00:40:00", kSessFull}},
         3599},
        {"lines past the period do not end the scan",
         {{"07-05-1998 10:00:00", kSessHalf},
          {"06-10-1998 21:00:00", kConnGa},
          {"06-10-1998 21:00:42", kSessHalf}},
         42},
        {"unreadable timestamps never count",
         {{"Opening COM2 ..........", kConnGa}, {"06-10-1998 21:00:00", kSessHalf}},
         Utc(1998, 6, 10, 21, 0, 0) - Utc(1998, 6, 1, 0, 0, 0)},
        {"worked example",
         {{"05-31-1998 23:50:00", kConnGa},
          {"06-01-1998 00:20:00", kSessHalf},
          {"06-10-1998 21:00:00", kConnWo},
          {"06-10-1998 21:05:00", kConnGa},
          {"06-10-1998 22:30:15", kSessFull},
          {"06-10-1998 22:30:16", kSessHalf},
          {"06-30-1998 23:00:00", kConnGa},
          {"07-01-1998 00:40:00", kSessFull}},
         10214},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scan(Log(c.lines), m_start, m_end), c.want);
    }
}

TEST_F(ScanTest, BothBoundsBelongToThePeriod) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int64_t want;
    };
    // Thirty days less one second, 2591999. The braces refuse a narrowing conversion, and the
    // subtraction is done in 64 bits.
    const int64_t kWhole = int64_t{m_end} - m_start;
    const Case kCases[] = {
        {"session exactly at the end", {{"06-30-1998 23:59:59", kSessHalf}}, kWhole},
        {"session a second later", {{"07-01-1998 00:00:00", kSessHalf}}, 0},
        {"connection exactly at the start", {{"06-01-1998 00:00:00", kConnGa}}, kWhole},
        {"connection a second earlier", {{"05-31-1998 23:59:59", kConnGa}}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scan(Log(c.lines), m_start, m_end), c.want);
    }
}

TEST_F(ScanTest, StartAfterEndCountsNothing) {
    const std::string log =
        Log({{"06-10-1998 21:00:00", kConnGa}, {"06-10-1998 22:00:00", kSessHalf}});
    // No moment can be both after the start and before the end, so the markers are passed over and
    // the total is 0, not a negative length.
    EXPECT_EQ(Scan(log, Utc(1998, 7, 1, 0, 0, 0), Utc(1998, 5, 31, 23, 59, 59)), 0);
}

TEST_F(ScanTest, TotalDoesNotWrapAt32Bits) {
    // Each pair spans 2147483647 s, the largest signed 32-bit value, so the second pair takes the
    // total to 4294967294.
    const std::string log = Log({{"01-01-1970 00:00:00", kConnGa},
                                 {"01-19-2038 03:14:07", kSessHalf},
                                 {"01-01-1970 00:00:00", kConnGa},
                                 {"01-19-2038 03:14:07", kSessHalf}});
    EXPECT_EQ(Scan(log, 0, 2147483647), int64_t{2} * 2147483647);
}

TEST_F(ScanTest, LongLineArrivesAsTwoPiecesEachReadOnItsOwn) {
    // 255 bytes of noise, then the second piece begins with a timestamp of its own.
    std::string longLine(255, 'x');
    longLine += "06-10-1998 21:00:00 " + MarkerText(kConnGa) + "yyyyy";
    ASSERT_EQ(longLine.size(), 300u);
    const std::string log = longLine + "\r\n" + Log({{"06-10-1998 21:01:40", kSessHalf}});

    const std::string path = m_dir.File("pieces.txt");
    WriteFileBytes(path, log);
    TextStream stream;
    ASSERT_TRUE(stream.Open(path, "rt"));
    char piece[256];
    ASSERT_TRUE(stream.GetLine(piece, sizeof piece));
    EXPECT_EQ(std::strlen(piece), 255u);
    ASSERT_TRUE(stream.GetLine(piece, sizeof piece));
    // The stamp with its space is 20 bytes, the marker 20 and the filler 5, which leaves one byte
    // for the line end: text mode delivers the CR LF as a single character.
    EXPECT_EQ(std::strlen(piece), 46u);

    // 21:00:00 to 21:01:40. Had the stamp inside the long line been missed, the session would have
    // counted from the start of June instead.
    EXPECT_EQ(Scan(log, m_start, m_end), 100);
}

} // namespace
