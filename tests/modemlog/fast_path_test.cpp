// The block-wise marker scan must give exactly what the plain fgets-and-strstr reading gives, on
// logs built to hit its corners: markers across piece, block and mapping boundaries, long lines,
// CR and NUL bytes anywhere, no line end at the end of the file; and a log cut short by another
// program while its pages are searched in place must count what a reading would have.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <functional>
#include <random>
#include <string>
#include <utility>

#include "modemlog/compaction.h"
#include "modemlog/connection_scan.h"
#include "modemlog/marker_scanner.h"
#include "platform/text_stream.h"
#include "support/child_process.h"
#include "support/fault_plan.h"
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
// marker line every few lines, as a dense log has them. The last two are long enough to be
// searched where their pages lie, across several windows, one with a line longer than a block
// amid them.
const Shape kShapes[] = {{200, 40, 0},   {40, 400, 0},
                         {4, 12000, 0},  {3, 200, (1 << 20) + 77},
                         {2, 150000, 0}, {1, 60000, (1 << 20) + 77}};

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

namespace {

// Some 9 MB of June 1998: a minute's session every few lines.
std::string LongJuneLog() {
    std::string log;
    char line[96];
    for (int i = 0; log.size() < (9u << 20); ++i) {
        const int day = 1 + i % 28, hour = i / 28 % 24, minute = i / 672 % 60;
        std::snprintf(line, sizeof line, "06-%02d-1998 %02d:%02d:00.00 - ", day, hour, minute);
        log += line + Sjis(u8"接続が確立しました。") + "\r\n";
        log += line + std::string("AT&F\r\n");
        std::snprintf(line, sizeof line, "06-%02d-1998 %02d:%02d:59.00 - ", day, hour, minute);
        log += line + Sjis(u8"セッションの統計:") + "\r\n";
    }
    return log;
}

constexpr TimeValue kJuneFrom = 896659200, kJuneTo = 899251199;

} // namespace

// Another program cuts the log short, as copytruncate or an editor saving in place does, before
// the first window of it is mapped or before the second: the search faults where the pages went,
// and the reads that take over end where the file now ends.
TEST(FastPath, ALogCutShortByAnotherProgramWhileSearchedCountsWhatIsLeft) {
    ScopedTimeZone zone("UTC");
    TempDir dir;
    const std::string path = dir.File("modem.txt"), left = dir.File("left.txt");
    const std::string log = LongJuneLog();
    struct Case {
        const char* name;
        int beforeMap; // the mapping before which the log is cut
        double keep;   // of its bytes, up to a line end
    };
    const Case kCases[] = {{"to nothing, before the first window", 1, 0},
                           {"within the first window", 1, 0.2},
                           {"past the first window, before the second", 2, 0.8}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t keep = c.keep == 0 ? 0 : log.rfind('\n', size_t(log.size() * c.keep)) + 1;
        WriteFileBytes(left, log.substr(0, keep));
        WriteFileBytes(path, log);
        int maps = 0;
        bool cut = false;
        int64_t total = -1;
        {
            FaultPlan plan;
            plan.BeforeEachCall([&](int, const FaultPlan::Call& call) {
                if (call.op == sys::Op::Map && ++maps == c.beforeMap) {
                    const ChildResult r =
                        RunChild({"/usr/bin/truncate", "-s", std::to_string(keep), path}, {});
                    cut = r.status == 0;
                }
                return 0;
            });
            total = FastConnectionTime(path, kJuneFrom, kJuneTo);
        }
        ASSERT_TRUE(cut) << "the log was never mapped, or not cut";
        EXPECT_EQ(total, ReferenceConnectionTime(left, kJuneFrom, kJuneTo));
    }
}

// The marker lines handed on, as compaction writes them; before the first, `first` runs once.
class CompactionText : public MarkerLineVisitor {
public:
    explicit CompactionText(std::function<void()> first) : m_first(std::move(first)) {}

    void Line(const char* data, size_t size) override {
        First();
        m_text.append(data, size - 1).append("\r\n");
    }
    void Part(const LongLinePart& part) override {
        m_line.append(part.data, part.size);
        if (!part.lineEnds)
            return;
        First();
        if (part.marker)
            m_text.append(m_line, 0, m_line.size() - 1).append("\r\n");
        m_line.clear();
    }

    const std::string& text() const { return m_text; }

private:
    void First() {
        if (m_first)
            std::exchange(m_first, {})();
    }

    std::function<void()> m_first;
    std::string m_text, m_line;
};

// Another program cuts the log short in the middle of the window being searched, once the scan
// has handed on its first lines: the scan goes on from the first line it has not handed on, and
// hands on what a reading of what is left gives, no line twice and none lost.
TEST(FastPath, ALogCutShortWhileItsWindowIsHandedOnGivesWhatIsLeft) {
    TempDir dir;
    const std::string path = dir.File("modem.txt"), left = dir.File("left.txt");
    const std::string log = LongJuneLog();
    const size_t keep = log.rfind('\n', (2u << 20) + 5000) + 1;
    WriteFileBytes(left, log.substr(0, keep));
    WriteFileBytes(path, log);
    bool cut = false;
    CompactionText copy([&] {
        cut = RunChild({"/usr/bin/truncate", "-s", std::to_string(keep), path}, {}).status == 0;
    });
    TextStream stream;
    ASSERT_TRUE(stream.Open(path, "rt"));
    EXPECT_TRUE(ScanMarkerLines(stream, copy));
    ASSERT_TRUE(cut);
    std::string expected;
    ASSERT_TRUE(ReferenceCompaction(left, &expected));
    EXPECT_EQ(copy.text(), expected);
}

// Where the pages cannot be mapped, the log is read; where a page faults and the read of it then
// fails too, as a disk that cannot give it back does, the scan has failed.
TEST(FastPath, AMappingRefusedIsReadAndAPageThatCannotBeReadFailsTheScan) {
    ScopedTimeZone zone("UTC");
    TempDir dir;
    const std::string path = dir.File("modem.txt");
    WriteFileBytes(path, LongJuneLog());
    const int64_t whole = ReferenceConnectionTime(path, kJuneFrom, kJuneTo);
    ASSERT_GT(whole, 0);
    {
        FaultPlan refused({sys::Op::Map, nullptr, 0, ENOMEM});
        EXPECT_EQ(FastConnectionTime(path, kJuneFrom, kJuneTo), whole);
        EXPECT_GT(refused.failures(), 0);
    }
    bool cut = false;
    FaultPlan plan;
    plan.BeforeEachCall([&](int, const FaultPlan::Call& call) {
        if (call.op == sys::Op::Map && !cut)
            cut = RunChild({"/usr/bin/truncate", "-s", "1000", path}, {}).status == 0;
        return cut && call.op == sys::Op::Read ? EIO : 0;
    });
    TextStream log;
    ASSERT_TRUE(log.Open(path, "rt"));
    ScanConnectionTime(log, kJuneFrom, kJuneTo);
    EXPECT_TRUE(cut);
    EXPECT_TRUE(log.Failed());
}

// Another program cuts the log at ever other line ends and writes its bytes back, as fast as it
// can, while it is searched: wherever its pages go under the search, the scan lives, and what
// another program shortens for a moment is no read error.
TEST(FastPath, ALogCutAndRestoredOverAndOverWhileSearchedNeverEndsTheScan) {
    ScopedTimeZone zone("UTC");
    TempDir dir;
    const std::string path = dir.File("modem.txt");
    const std::string log = LongJuneLog();
    WriteFileBytes(path, log);
    const pid_t cutter = fork();
    ASSERT_GE(cutter, 0);
    if (cutter == 0) {
        // Ends with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = open(path.c_str(), O_WRONLY);
        for (size_t i = 1;; i = i * 7 % 1009 + 1) {
            const size_t keep = log.rfind('\n', log.size() * i / 1010) + 1;
            if (fd < 0 || ftruncate(fd, off_t(keep)) != 0 ||
                pwrite(fd, log.data() + keep, log.size() - keep, off_t(keep)) < 0)
                _exit(1);
        }
    }
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE(run);
        TextStream stream;
        ASSERT_TRUE(stream.Open(path, "rt"));
        ScanConnectionTime(stream, kJuneFrom, kJuneTo);
        EXPECT_FALSE(stream.Failed());
    }
    int status = 0;
    EXPECT_EQ(waitpid(cutter, &status, WNOHANG), 0) << "the other program stopped cutting";
    kill(cutter, SIGKILL);
    waitpid(cutter, &status, 0);
}
