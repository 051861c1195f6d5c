// The block-wise marker scan must give exactly what the plain fgets-and-strstr reading gives, on
// logs built to hit its corners: markers across piece and block boundaries, long lines, CR and
// NUL bytes anywhere, no line end at the end of the file.

#include <gtest/gtest.h>

#include <cstdio>

#include <random>
#include <string>

#include "modemlog/compaction.h"
#include "modemlog/connection_scan.h"
#include "platform/text_stream.h"
#include "support/fixtures.h"
#include "support/sjis.h"
#include "support/temp_dir.h"
#include "tests/reference/reference.h"

namespace {

class RandomLog {
public:
    explicit RandomLog(unsigned seed) : m_rng(seed) {}

    std::string Build(size_t lines, size_t longLineBytes) {
        const std::string fragments[] = {
            Sjis(u8"接続が確立しました。"),
            Sjis(u8"接続を確立しました。"),
            Sjis(u8"ｾｯｼｮﾝの統計"),
            Sjis(u8"セッションの統計"),
            Sjis(u8"接続が確立しました"), // no full stop: no marker
            Sjis(u8"の統計"),
            Sjis(u8"統計"),
            Sjis(u8"接続"),
            "\x90",
            "\x93\x9D",
            "\r",
            std::string(1, '\0'),
            " - ",
            "AT&F<cr>",
            Sjis(u8"モデムを初期化しています。"),
            // The marker words as chatter has them, outside any marker.
            Sjis(u8"確立しました。"),
            Sjis(u8"接続を確立しています。"),
            Sjis(u8"セッション統計"),
            Sjis(u8"ｾｯｼｮﾝ"),
            "\x8a\x6d",
        };
        std::string log;
        for (size_t i = 0; i < lines; ++i) {
            std::string line = Stamp();
            const int parts = Pick(0, 6);
            for (int p = 0; p < parts; ++p)
                line += fragments[Pick(0, int(std::size(fragments)) - 1)];
            if (Pick(0, 30) == 0) // long: markers fall on both sides of piece boundaries
                line.insert(line.size() / 2, std::string(size_t(Pick(200, 800)), 'x'));
            if (longLineBytes && i == lines / 2)
                line += std::string(longLineBytes, 'y') + fragments[Pick(0, 3)];
            switch (Pick(0, 5)) {
            case 0:
                line += "\n";
                break;
            case 1:
                line += "\r\r\n";
                break;
            default:
                line += "\r\n";
            }
            log += line;
        }
        if (Pick(0, 1))
            log += Stamp() + fragments[Pick(0, 3)]; // last line without line end
        return log;
    }

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

private:
    std::string Stamp() {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%02d-%02d-1998 %02d:%02d:%02d ", Pick(5, 7),
                      Pick(0, 32), Pick(0, 24), Pick(0, 59), Pick(0, 59));
        return Pick(0, 40) ? std::string(stamp) : std::string("garbage line ");
    }

    std::mt19937 m_rng;
};

int64_t FastConnectionTime(const std::string& path, TimeValue start, TimeValue end) {
    TextStream log;
    EXPECT_TRUE(log.Open(path, "rt"));
    return ScanConnectionTime(log, start, end);
}

struct Shape {
    unsigned seeds;
    size_t lines;
    size_t longLineBytes; // beyond the scanner's block, to make it stream a line
};

// The third runs past two of the scanner's blocks, so that lines straddle their edges, with a
// marker line every few lines, as a dense log has them.
const Shape kShapes[] = {{200, 40, 0}, {40, 400, 0}, {4, 12000, 0}, {3, 200, (1 << 20) + 77}};

} // namespace

TEST(FastPath, TotalEqualsPlainReading) {
    ScopedTimeZone zone("UTC");
    TempDir dir;
    const std::string path = dir.File("modem.txt");
    for (const Shape& shape : kShapes) {
        for (unsigned seed = 0; seed < shape.seeds; ++seed) {
            RandomLog random(seed);
            WriteFileBytes(path, random.Build(shape.lines, shape.longLineBytes));
            // 1998-06-01 .. 1998-06-30 and a few odd windows, inverted ones too.
            const TimeValue windows[][2] = {{896659200, 899251199},
                                            {896659200 + random.Pick(0, 86400 * 40), 899251199},
                                            {899251199, 896659200},
                                            {0, 2147483647}};
            for (const auto& w : windows) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " lines " << shape.lines
                                                << " window " << w[0] << ".." << w[1]);
                EXPECT_EQ(FastConnectionTime(path, w[0], w[1]),
                          ReferenceConnectionTime(path, w[0], w[1]));
            }
        }
    }
}

// A stamp's fields carry into its neighbours: a day of -9, or hours of 99, move it days away from
// the month its columns name, and a month of 99 years away. A scan that judged pieces by their
// month columns alone would lose these connections.
TEST(FastPath, StampsFarFromTheirMonthColumnsCount) {
    ScopedTimeZone zone("UTC");
    TempDir dir;
    const std::string path = dir.File("modem.txt");
    struct Case {
        const char* connected;
        const char* ended;
        TimeValue from, to;
    };
    const Case kCases[] = {
        {"06--9-1998 -9:-9:-9", "06--8-1998 00:00:00", Utc(1998, 5, 21, 0, 0, 0),
         Utc(1998, 5, 24, 0, 0, 0)},
        {"05-99-1998 99:99:99", "08-12-1998 00:00:00", Utc(1998, 8, 10, 0, 0, 0),
         Utc(1998, 8, 13, 0, 0, 0)},
        {"99-01-1997 00:00:00", "03-02-2005 00:00:00", Utc(2005, 2, 28, 0, 0, 0),
         Utc(2005, 3, 3, 0, 0, 0)},
        {"00-15-1998 00:00:00", "12-16-1997 00:00:00", Utc(1997, 12, 1, 0, 0, 0),
         Utc(1997, 12, 31, 0, 0, 0)},
        // A year no time value holds reads as -1, which a window from before 1970 takes in.
        {"12-31-9999 00:00:00", "01-01-1970 00:01:40", -100, 1000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.connected);
        WriteFileBytes(path, std::string(c.connected) + " - " + Sjis(u8"接続が確立しました。") +
                                 "\r\n" + c.ended + " - " + Sjis(u8"セッションの統計") + "\r\n");
        const int64_t plain = ReferenceConnectionTime(path, c.from, c.to);
        EXPECT_GT(plain, 0);
        EXPECT_LT(plain, int64_t{c.to} - c.from);
        EXPECT_EQ(FastConnectionTime(path, c.from, c.to), plain);
    }
}

TEST(FastPath, CompactedLogEqualsPlainReading) {
    TempDir dir;
    const std::string path = dir.File("modem.txt");
    for (const Shape& shape : kShapes) {
        for (unsigned seed = 0; seed < shape.seeds; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " lines " << shape.lines);
            RandomLog random(seed + 1000);
            WriteFileBytes(path, random.Build(shape.lines, shape.longLineBytes));
            // Another log's backup would hold lines that this one lacks, to be carried over.
            std::remove(dir.File("modem.BAK").c_str());
            std::string expected;
            ASSERT_TRUE(ReferenceCompaction(path, &expected));
            ASSERT_TRUE(CompactLog(path).succeeded);
            EXPECT_EQ(ReadFileBytes(path), expected);
        }
    }
}
