#include "modemlog/log_time.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <vector>

#include "modemlog/markers.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

TEST(ParseLogTime, ReadsTheTimestampAsLocalStandardTime) {
    struct Case {
        const char* zone;
        TimeValue want;
    };
    const Case kCases[] = {
        {"Asia/Tokyo", 898086825},
        {"UTC", 898119225},
        // Summer in New York, yet no daylight-saving hour is taken off: standard time, UTC-5.
        {"America/New_York", 898119225 + 5 * 3600},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(ParseLogTime("06-17-1998 21:33:45\n"), c.want);
    }
}

TEST(ParseLogTime, FixedColumnsInUtc) {
    ScopedTimeZone zone("UTC");
    const TimeValue kBase = Utc(1998, 6, 17, 21, 33, 45);
    struct Case {
        const char* line;
        TimeValue want;
    };
    const Case kCases[] = {
        {"06-17-1998 21:33:45 - Opening COM2", kBase},
        {"06/17/1998T21.33.45", kBase},
        // Separator columns are cut off before each field is read, even when they hold digits.
        {"0691791998921933945", kBase},
        {"06-17-1998 21:33:4599999", kBase},
        {"06-17-1998 21:33:45\xbe\xaf\xbc\xae\xdd\x82\xcc\x93\x9d\x8c\x76", kBase},
        // Bytes next to the digits, in each column group: atoi stops at them.
        {"0:-17-1998 21:33:45", Utc(1997, 12, 17, 21, 33, 45)},
        {"06-17-199? 21:33:45", -1},
        {"06-17-1998 21:3?:45", Utc(1998, 6, 17, 21, 3, 45)},
        {"06-17-1998 21:33:4/", Utc(1998, 6, 17, 21, 33, 4)},
        {"06-17-1998 21:33:4\xb5", Utc(1998, 6, 17, 21, 33, 4)},
        {" 6- 1-1998  9:05:07", Utc(1998, 6, 1, 9, 5, 7)},
        {"+6-+1-1998 +9:+5:+7", Utc(1998, 6, 1, 9, 5, 7)},
        {"06-31-1998 00:00:00", Utc(1998, 7, 1, 0, 0, 0)},
        {"12-31-1998 24:00:00", Utc(1999, 1, 1, 0, 0, 0)},
        {"00-15-1998 12:00:00", Utc(1997, 12, 15, 12, 0, 0)},
        {"03-00-1998 00:00:00", Utc(1998, 2, 28, 0, 0, 0)},
        {"06-17-1998 21:33:-5", Utc(1998, 6, 17, 21, 32, 55)},
        {"01-01-1970 00:00:00", 0},
        {"01-19-2038 03:14:07", 2147483647},
        {"01-19-2038 03:14:08", -1},
        {"12-31-1969 23:59:59", -1},
        {"06-17-2039 00:00:00", -1},
        {"06-17-  x  21:33:45", -1},
        {"Opening COM2", -1},
        // Columns beyond a short piece read as empty fields.
        {"06-17-1998 21:33", Utc(1998, 6, 17, 21, 33, 0)},
        {"06-17-1998", Utc(1998, 6, 17, 0, 0, 0)},
        {"06-17-1998 21:33:4", Utc(1998, 6, 17, 21, 33, 4)},
        {"06-17-19", -1},
        {"\n", -1},
        {"", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseLogTime(c.line), c.want);
    }
}

TEST(ParseLogTime, EpochBoundsFollowTheZone) {
    ScopedTimeZone zone("Asia/Tokyo");
    EXPECT_EQ(ParseLogTime("01-01-1970 09:00:00"), 0);
    EXPECT_EQ(ParseLogTime("01-01-1970 08:59:59"), -1);
    // The wall-clock reading itself may not pass 2147483647 either.
    EXPECT_EQ(ParseLogTime("01-19-2038 12:14:07"), -1);
    EXPECT_EQ(ParseLogTime("01-19-2038 03:14:07"), 2147483647 - 9 * 3600);
}

TEST(ParseLogTime, ReadsNoFurtherThanAFullPiece) {
    ScopedTimeZone zone("UTC");
    std::string piece = "06-17-1998 21:33:45";
    piece.resize(255, 'x');
    EXPECT_EQ(ParseLogTime(piece.c_str()), Utc(1998, 6, 17, 21, 33, 45));
}

// The clock gives each piece of a run the value of its own conversion, where the day before's rule
// holds and where it must not: times that carry into the next day, stamps that are not plain, days
// about a change of the zone's offset (Apia left out 30 December 2011) or the ends of what a time
// value holds, and days that the window's edges cut or leave far outside.
TEST(LogClock, EveryPieceOfARunHasTheValueOfItsOwnConversion) {
    const char* const kZones[] = {"UTC", "Asia/Tokyo", "Pacific/Apia", "America/New_York"};
    const TimeValue kWindows[][2] = {
        {INT32_MIN, INT32_MAX},
        {896659200, 899251199},           // June 1998 in UTC
        {1325073600, 1325073600 + 86400}, // noon to noon about Apia's leap
        {0, 43200}};
    const char* const kDates[] = {"06-01-1998", "06-02-1998", "05-31-1998", "06-30-1998",
                                  "07-01-1998", "07-05-1998", "12-29-2011", "12-30-2011",
                                  "12-31-2011", "12-31-1969", "01-01-1970", "01-18-2038",
                                  "01-19-2038", "02-30-1998", "13-01-1998", "06/01/1998",
                                  "06-01-1998", "06-01-1999", "07-01-1999"};
    const char* const kTimes[] = {"00:00:00", "00:00:01", "11:59:59", "12:00:00", "23:59:59",
                                  "24:00:00", "23:60:00", "23:59:60", "47:00:00", "99:99:99",
                                  "12:3x:00", "1:00:00 ", "12:00:00"};
    std::vector<std::string> pieces;
    for (const char* date : kDates) {
        for (const char* time : kTimes)
            pieces.push_back(std::string(date) + " " + time + ".00 - text");
    }
    pieces.push_back("06-01-1998 12:00");
    pieces.push_back("06-01-1998 12:00:00");
    // The same pieces again, each day broken into by others.
    for (size_t i = 0, n = pieces.size(); i < n; ++i)
        pieces.push_back(pieces[i * 7 % n]);
    for (const char* zone : kZones) {
        ScopedTimeZone tz(zone);
        for (const auto& window : kWindows) {
            SCOPED_TRACE(testing::Message() << zone << " " << window[0] << ".." << window[1]);
            TimeValueConverter clockConverter(window[0], window[1]), plain(window[0], window[1]);
            LogClock clock(clockConverter);
            for (const std::string& piece : pieces) {
                ASSERT_EQ(clock.Convert(piece.c_str(), piece.size()),
                          plain.Convert(LogTimeFields(piece.c_str())))
                    << piece;
            }
        }
    }
}

TEST(Markers, ByteWiseSearchAnywhereInThePiece) {
    const std::string stamp = "06-17-1998 21:33:45 ";
    struct Case {
        std::string piece;
        bool connection;
        bool session;
    };
    const Case kCases[] = {
        {stamp + Sjis(u8"接続が確立しました。") + "\n", true, false},
        {stamp + Sjis(u8"接続を確立しました。") + "\n", true, false},
        {stamp + Sjis(u8"ｾｯｼｮﾝの統計") + "\n", false, true},
        {stamp + Sjis(u8"セッションの統計") + "\n", false, true},
        {stamp + Sjis(u8"ｾｯｼｮﾝの統計情報: 送信 1234 バイト") + "\n", false, true},
        {stamp + Sjis(u8"接続が確立しました") + "\n", false, false},
        {stamp + Sjis(u8"接続は確立しました。") + "\n", false, false},
        {stamp + Sjis(u8"セッション統計") + "\n", false, false},
        {stamp + Sjis(u8"ｾｯｼｮﾝ統計") + "\n", false, false},
        {Sjis(u8"接続が確立しました。") + "06-17-1998", true, false},
        // A match may begin on the trail byte of a double-byte character.
        {stamp + "\x81" + Sjis(u8"接続を確立しました。"), true, false},
        {stamp + Sjis(u8"接続が確立しました。セッションの統計"), true, true},
        {stamp + "\n", false, false},
        {"", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(HasConnectionMarker(c.piece.c_str()), c.connection);
        EXPECT_EQ(HasSessionMarker(c.piece.c_str()), c.session);
    }
}

TEST(Markers, ANulHidesTheRestOfThePiece) {
    const std::string piece =
        std::string("06-17-1998 21:33:45 \0", 21) + Sjis(u8"セッションの統計");
    EXPECT_FALSE(HasSessionMarker(piece.c_str()));
    EXPECT_FALSE(HasConnectionMarker(piece.c_str()));
}

} // namespace
