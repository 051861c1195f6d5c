// A compaction beside a modem driver that goes on writing the log, whether or not it can be seen:
// every line the driver wrote ends up in the log, once and in its order, and a success is true.
// The drivers, the second instances, the rotations and the other users are real processes; where
// a race is a few calls wide, a hook holds the compaction right before the call and acts there.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "held_call.h"
#include "log_driver.h"
#include "modemlog/calculate.h"
#include "modemlog/compaction.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"
#include "tests/reference/reference.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kDriverUser = 65534; // nobody
constexpr uid_t kMemberUser = 4243;  // a user of the log's group, not its owner
constexpr gid_t kLogGroup = 4242;

std::string PlainLine(int number) {
    return "06-10-1998 21:00:01 - " + std::to_string(number) + " " + Sjis(u8"モデムを初期化") +
           "\r\n";
}

std::string SessionLine(int number) {
    return "06-10-1998 21:30:00 - s" + std::to_string(number) + " " + Sjis(u8"セッションの統計") +
           "\r\n";
}

// A log of some hundred kilobytes whose own marker lines carry no driver number.
std::string ChatteringLog(int lines) {
    std::string log;
    for (int i = 0; i < lines; ++i)
        log += PlainLine(i) + (i % 50 == 0 ? SessionLine(i) : "");
    return log;
}

std::string ReferenceOf(const std::string& bytes, const std::string& scratch) {
    WriteFileBytes(scratch, bytes);
    std::string compacted;
    EXPECT_TRUE(ReferenceCompaction(scratch, &compacted));
    fs::remove(scratch);
    return compacted;
}

ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every line 0 .. count - 1 of the driver is whole in the file.
bool HoldsAll(const std::string& path, int count) {
    const std::vector<int> whole = ReadDriverLines(Contents(path)).whole;
    std::vector<bool> seen(count);
    for (const int n : whole) {
        if (n >= 0 && n < count)
            seen[n] = true;
    }
    for (const bool s : seen) {
        if (!s)
            return false;
    }
    return true;
}

// The file holds exactly `want`; where not, what it holds instead, briefly.
testing::AssertionResult HasBytes(const std::string& path, const std::string& want) {
    if (!FileExists(path))
        return testing::AssertionFailure() << fs::path(path).filename() << " is absent";
    const std::string got = ReadFileBytes(path);
    if (got == want)
        return testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    const DriverLines lines = ReadDriverLines(got);
    return testing::AssertionFailure()
           << fs::path(path).filename() << " holds " << got.size() << " bytes, not the "
           << want.size() << " expected; they part at byte " << at << "; it holds "
           << lines.whole.size() << " numbered lines";
}

// What an outcome shows, readably: the name of the compaction's message, or of a total.
std::string Shown(const Outcome& outcome) {
    const int code = OutcomeCode(outcome);
    return code != 4 ? OutcomeName(code) : outcome.succeeded ? "a total" : OutcomeName(code);
}

struct Figures {
    int runs = 0, appended = 0, lost = 0, falseSuccesses = 0, falseFailures = 0;
};

void Print(const std::string& what, const Figures& f) {
    std::printf("%s: %d runs / %d lines appended / %d lines lost / %d failures reported as success "
                "/ %d successes reported as failure\n",
                what.c_str(), f.runs, f.appended, f.lost, f.falseSuccesses, f.falseFailures);
}

class LiveLog : public testing::Test {
protected:
    void SetUp() override {
        m_log = m_dir.File("Modemlog.txt");
        m_backup = MakeCompactionPaths(m_log).backup;
        m_temp = MakeCompactionPaths(m_log).temporary;
        m_original = ChatteringLog(2000);
        m_compacted = ReferenceOf(m_original, m_dir.File("reference.txt"));
        Reset();
    }

    void Reset() const {
        fs::remove(m_backup);
        fs::remove(m_temp);
        WriteFileBytes(m_log, m_original);
    }

    // Counts one compaction run in the figures: `before` lines of the driver were done when it
    // began, and `inode` is the log's before it.
    void Count(const Outcome& outcome, int before, ino_t inode, Figures* f) const {
        ++f->runs;
        if (outcome.succeeded)
            f->falseSuccesses += !HoldsAll(m_log, before);
        else
            f->falseFailures += Inode(m_log) != inode;
    }

    TempDir m_dir;
    std::string m_log, m_backup, m_temp, m_original, m_compacted;
};

// Case: two runs in one directory at once.

TEST_F(LiveLog, ASecondCompactionInTheDirectoryFailsAtOnceTouchingNothing) {
    const std::string otherLog = m_dir.File("b.txt");
    const std::string otherBackup = MakeCompactionPaths(otherLog).backup;
    std::string otherOriginal;
    for (int i = 0; i < 300; ++i)
        otherOriginal += PlainLine(i) + MarkerLine(5000 + i);
    const std::string otherCompacted = ReferenceOf(otherOriginal, m_dir.File("reference.txt"));
    // Where no lock can be had, the first run's temporary file, still empty, is the second's to
    // leave alone.
    struct Case {
        const char* name;
        bool sameLog;
        int lockError;
    };
    const Case kCases[] = {
        {"another log in the directory", false, 0},
        {"the same log", true, 0},
        {"another log, no lock to be had (ENOLCK)", false, ENOLCK},
        {"another log, no locks here (EOPNOTSUPP)", false, EOPNOTSUPP},
        {"the same log, no lock call (ENOSYS)", true, ENOSYS},
    };
    Figures f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Reset();
        WriteFileBytes(otherLog, otherOriginal);
        fs::remove(otherBackup);
        const std::string second = c.sameLog ? m_log : otherLog;
        const ino_t inodes[] = {Inode(m_log), Inode(second)};
        // The first holds right after creating its temporary file, the second at its swap.
        CompactionChild first(
            m_log,
            [&, created = false](sys::Op op, const std::string& path) mutable {
                if (op == sys::Op::Open && NamesFile(path, m_temp) && !created) {
                    created = true;
                    return false;
                }
                return created;
            },
            c.lockError);
        ASSERT_TRUE(first.WaitHeld());
        CompactionChild other(
            second, [&](sys::Op op, const std::string& path) { return IsSwap(op, path, m_temp); },
            c.lockError);
        const bool otherReachedItsSwap = other.WaitHeld();
        first.Release();
        const int firstResult = first.Result();
        other.Release();
        const int otherResult = other.Result();

        EXPECT_FALSE(otherReachedItsSwap);
        EXPECT_EQ(OutcomeName(otherResult), OutcomeName(2));
        EXPECT_EQ(OutcomeName(firstResult), OutcomeName(0));
        EXPECT_TRUE(HasBytes(m_log, m_compacted)) << "the first log holds other lines";
        EXPECT_TRUE(HasBytes(m_backup, m_original));
        if (!c.sameLog) {
            EXPECT_TRUE(HasBytes(otherLog, otherOriginal));
            EXPECT_FALSE(FileExists(otherBackup));
        }
        EXPECT_FALSE(FileExists(m_temp));
        f.runs += 2;
        f.falseSuccesses +=
            (firstResult == 0 && Contents(m_log) != m_compacted) +
            (otherResult == 0 && !c.sameLog && Contents(otherLog) != otherCompacted);
        f.falseFailures += (firstResult != 0 && Inode(m_log) != inodes[0]) +
                           (otherResult != 0 && !c.sameLog && Inode(second) != inodes[1]);
        if (!c.sameLog) {
            const std::vector<int> kept =
                ReadDriverLines(Contents(otherLog) + Contents(otherBackup)).whole;
            f.lost += 300 - static_cast<int>(std::set<int>(kept.begin(), kept.end()).size());
        }
    }
    Print("two compactions in one directory, held", f);
}

TEST_F(LiveLog, TwoLogsOfOneDirectoryCompactedTogetherEachGetTheirOwnLines) {
    // Large enough that the two nearly always overlap; one after the other is no fault either.
    const std::string otherLog = m_dir.File("b.txt");
    const std::string otherBackup = MakeCompactionPaths(otherLog).backup;
    std::string big, otherBig;
    for (int i = 0; i < 40; ++i)
        big += m_original;
    for (int i = 0; i < 40000; ++i)
        otherBig += PlainLine(i) + MarkerLine(i);
    const std::string compacted = ReferenceOf(big, m_dir.File("reference.txt"));
    const std::string otherCompacted = ReferenceOf(otherBig, m_dir.File("reference.txt"));
    Figures f;
    for (int round = 0; round < 12; ++round) {
        // Every third round, no lock can be had, as on NFS without its lock daemon.
        const int lockError = round % 3 == 2 ? ENOLCK : 0;
        SCOPED_TRACE("round " + std::to_string(round) + (lockError ? ", no lock" : ""));
        WriteFileBytes(m_log, big);
        WriteFileBytes(otherLog, otherBig);
        fs::remove(m_backup);
        fs::remove(otherBackup);
        std::optional<CompactionChild> a, b;
        a.emplace(m_log, nullptr, lockError);
        b.emplace(otherLog, nullptr, lockError);
        const int results[] = {a->Result(), b->Result()};
        struct Side {
            const std::string& log;
            const std::string& backup;
            const std::string& original;
            const std::string& compacted;
        };
        const Side sides[] = {{m_log, m_backup, big, compacted},
                              {otherLog, otherBackup, otherBig, otherCompacted}};
        for (int i = 0; i < 2; ++i) {
            const Side& s = sides[i];
            ++f.runs;
            if (results[i] == 0) {
                f.falseSuccesses += Contents(s.log) != s.compacted;
                EXPECT_TRUE(HasBytes(s.log, s.compacted)) << "success, but the log is not its own";
                EXPECT_TRUE(HasBytes(s.backup, s.original));
            } else {
                EXPECT_EQ(OutcomeName(results[i]), OutcomeName(2));
                f.falseFailures += Contents(s.log) != s.original;
                EXPECT_TRUE(HasBytes(s.log, s.original));
                EXPECT_FALSE(FileExists(s.backup));
            }
        }
        EXPECT_FALSE(FileExists(m_temp));
    }
    Print("two logs in one directory, compacted together", f);
}

// Case: a driver that opens the log right before the swap and keeps writing.

TEST_F(LiveLog, ADriverThatOpensTheLogJustBeforeTheSwapLosesNothing) {
    struct Case {
        const char* name;
        Driver::Style style;
    };
    const Case kCases[] = {
        {"keeps the log open", Driver::Style::KeepsTheFileOpen},
        {"stops in the middle of a line", Driver::Style::StopsInHalfALine},
        {"locks the log for each line", Driver::Style::LocksEachLine},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Reset();
        std::optional<Driver> driver;
        int beforeSwap = -1;
        bool heldUp = false;
        const ino_t inode = Inode(m_log);
        Outcome first;
        {
            ScopedHook hook([&](sys::Op op, const std::string& path) {
                if (beforeSwap < 0 && IsSwap(op, path, m_temp)) {
                    driver.emplace(m_log, c.style, 200us);
                    if (c.style == Driver::Style::StopsInHalfALine)
                        heldUp = !driver->WaitUntilStoppedInHalfALine();
                    else
                        heldUp = !driver->WaitFor(3, 10s);
                    beforeSwap = driver->done();
                }
                return 0;
            });
            first = CompactLog(m_log);
        }
        ASSERT_TRUE(driver) << "the compaction never came to its swap";
        EXPECT_FALSE(heldUp) << "the driver could not write while the compaction ran";
        EXPECT_EQ(Shown(first), Shown(Compacted()));
        Figures f;
        // What the driver wrote in the instant of the swap went to the old file, now the backup,
        // and comes into the log with the next compaction.
        Count(first, 0, inode, &f);
        EXPECT_EQ(LostLines({m_log, m_backup}, beforeSwap), 0);
        // Lines the driver goes on writing to the file it has open. While it holds that file,
        // now the backup, the backup is not deleted under it, nor is anything swapped.
        driver->Continue();
        // Quiet while the next compaction runs, as a driver between two lines of its session is.
        driver->AllowUpTo(driver->done() + 20);
        EXPECT_TRUE(driver->WaitFor(driver->done() + 20));
        const ino_t held = Inode(m_log), heldBackup = Inode(m_backup);
        const Outcome whileHeld = CompactLog(m_log);
        Count(whileHeld, 0, held, &f);
        EXPECT_EQ(Shown(whileHeld), Shown(CompactionFailed()));
        EXPECT_EQ(Inode(m_log), held);
        EXPECT_EQ(Inode(m_backup), heldBackup) << "the backup was deleted under its writer";
        driver->AllowUpTo(std::numeric_limits<int>::max());
        EXPECT_TRUE(driver->WaitFor(driver->done() + 20));
        driver->Stop();
        f.appended = driver->done();
        const ino_t second = Inode(m_log);
        const Outcome retry = CompactLog(m_log);
        Count(retry, f.appended, second, &f);
        EXPECT_EQ(Shown(retry), Shown(Compacted()));
        f.lost = LostLines({m_log, m_backup}, f.appended);
        const DriverLines lines = ReadDriverLines(Contents(m_log));
        EXPECT_EQ(lines.whole, AllLines(f.appended));
        EXPECT_EQ(f.lost, 0);
        EXPECT_EQ(f.falseSuccesses, 0);
        EXPECT_EQ(f.falseFailures, 0);
        Print(std::string("driver opening the log just before the swap, ") + c.name, f);
    }
}

// Case: the log rotated between the read and the swap.

TEST_F(LiveLog, ALogRotatedDuringTheCompactionIsNotReplaced) {
    const std::string rotated = m_dir.File("Modemlog.txt.1");
    const std::string olderBackup = "an older backup\r\n";
    struct Case {
        const char* name;
        bool copyAndEmpty; // logrotate's copytruncate, else moved aside and created anew
    };
    const Case kCases[] = {{"moved aside, a new log created", false},
                           {"copied aside, emptied in place", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Reset();
        fs::remove(rotated);
        WriteFileBytes(m_backup, olderBackup);
        std::string rotatedBytes, newLogBytes;
        int written = 0;
        ino_t rotatedInode = 0; // the log's after the rotation
        Outcome outcome;
        {
            ScopedHook hook([&](sys::Op op, const std::string& path) {
                if (written == 0 && IsSwap(op, path, m_temp)) {
                    if (c.copyAndEmpty) {
                        fs::copy_file(m_log, rotated);
                        (void)!truncate(m_log.c_str(), 0);
                    } else {
                        fs::rename(m_log, rotated);
                    }
                    Driver driver(m_log, Driver::Style::OpensForEachLine, 20us);
                    EXPECT_TRUE(driver.WaitFor(5));
                    driver.Stop();
                    written = driver.done();
                    rotatedBytes = Contents(rotated);
                    newLogBytes = Contents(m_log);
                    rotatedInode = Inode(m_log);
                }
                return 0;
            });
            outcome = CompactLog(m_log);
        }
        ASSERT_GT(written, 0) << "the compaction never came to its swap";
        Figures f;
        f.appended = written;
        Count(outcome, written, rotatedInode, &f);
        if (!c.copyAndEmpty) {
            EXPECT_EQ(Shown(outcome), Shown(CompactionFailed()));
            EXPECT_TRUE(HasBytes(m_log, newLogBytes)) << "the new log was replaced";
            EXPECT_TRUE(HasBytes(m_backup, olderBackup));
        } else if (!outcome.succeeded) {
            EXPECT_EQ(Shown(outcome), Shown(CompactionFailed()));
            EXPECT_TRUE(HasBytes(m_log, newLogBytes));
        }
        EXPECT_TRUE(HasBytes(rotated, rotatedBytes));
        EXPECT_FALSE(FileExists(m_temp));
        // The next compaction, with nothing running, keeps every new line in the log.
        const ino_t next = Inode(m_log);
        const Outcome again = CompactLog(m_log);
        Count(again, written, next, &f);
        EXPECT_EQ(Shown(again), Shown(Compacted()));
        EXPECT_EQ(ReadDriverLines(Contents(m_log)).whole, AllLines(written));
        f.lost = LostLines({m_log, m_backup, rotated}, written);
        EXPECT_EQ(f.lost, 0);
        EXPECT_EQ(f.falseSuccesses, 0);
        EXPECT_EQ(f.falseFailures, 0);
        Print(std::string("log rotation during the compaction, ") + c.name, f);
    }
}

// Case: killed at any moment while a driver appends.

TEST_F(LiveLog, CompactionsKilledAtEveryCallBesideADriverLoseNoLine) {
    int calls = 0;
    {
        ScopedHook count([&](sys::Op, const std::string&) {
            ++calls;
            return 0;
        });
        ASSERT_TRUE(CompactLog(m_log).succeeded);
    }
    Reset();
    // Killed at each call counted from the start, then at each of the calls from the swap on,
    // where a driver beside it makes the run longer than a quiet one.
    struct Kill {
        bool fromSwap;
        int call;
    };
    std::vector<Kill> kills;
    for (int call = 1; call <= calls; ++call)
        kills.push_back({false, call});
    for (int call = 0; call <= 20; ++call)
        kills.push_back({true, call});
    Driver driver(m_log, Driver::Style::OpensForEachLine, 20us);
    Figures f;
    int killed = 0;
    for (const Kill& k : kills) {
        SCOPED_TRACE("killed at call " + std::to_string(k.call) +
                     (k.fromSwap ? " from the swap" : ""));
        // Enough to go on through a compaction of an optimised build; under the sanitizers, where
        // one takes a hundred times as long, a driver writing without end would grow the log
        // faster than the compactions and the checks read it.
        driver.AllowUpTo(driver.done() + 500);
        ASSERT_TRUE(driver.WaitFor(driver.done() + 5));
        const int before = driver.done();
        const ino_t inode = Inode(m_log);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            int number = 0;
            bool swapping = false;
            ScopedHook hook([&](sys::Op op, const std::string& path) {
                swapping = swapping || IsSwap(op, path, m_temp);
                if (k.fromSwap ? swapping && number++ == k.call : ++number == k.call)
                    kill(getpid(), SIGKILL);
                return 0;
            });
            _exit(OutcomeCode(CompactLog(m_log)));
        }
        int status = 0;
        waitpid(child, &status, 0);
        ++f.runs;
        // Whatever moment it died at, every line written so far is in the log or the backup,
        // not in a temporary file alone.
        const int written = driver.done();
        EXPECT_EQ(LostLines({m_log, m_backup}, written), 0);
        if (WIFSIGNALED(status)) {
            ++killed;
            continue;
        }
        const int code = WEXITSTATUS(status);
        if (code == 0)
            f.falseSuccesses += !HoldsAll(m_log, before);
        else
            f.falseFailures += Inode(m_log) != inode;
        EXPECT_NE(code, 4) << OutcomeName(code);
    }
    driver.Stop();
    f.appended = driver.done();
    const int lostBeforeLastRun = LostLines({m_log, m_backup, m_temp}, f.appended);
    const Outcome last = CompactLog(m_log);
    EXPECT_EQ(Shown(last), Shown(Compacted()));
    f.lost = LostLines({m_log, m_backup}, f.appended);
    EXPECT_EQ(ReadDriverLines(Contents(m_log)).whole, AllLines(f.appended));
    EXPECT_EQ(lostBeforeLastRun, 0);
    EXPECT_EQ(f.lost, 0);
    EXPECT_EQ(f.falseSuccesses, 0);
    EXPECT_EQ(f.falseFailures, 0);
    Print("compactions killed at every call (" + std::to_string(killed) + " killed)", f);
}

TEST_F(LiveLog, ARunKilledRightAfterItsSwapLeavesNoLineToTheTemporaryFileAlone) {
    // Lines come in between the run's last read and its swap; it dies right after the swap.
    const std::string log = m_log, temp = m_temp;
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        bool swapped = false;
        ScopedHook hook([&](sys::Op op, const std::string& path) {
            if (swapped)
                kill(getpid(), SIGKILL);
            if (IsSwap(op, path, temp)) {
                Driver driver(log, Driver::Style::OpensForEachLine, 20us);
                driver.WaitFor(5);
                driver.Stop();
                const int done = driver.done();
                (void)!write(told[1], &done, sizeof done);
                swapped = true;
            }
            return 0;
        });
        _exit(OutcomeCode(CompactLog(log)));
    }
    close(told[1]);
    int written = 0;
    const bool heard = read(told[0], &written, sizeof written) == sizeof written;
    close(told[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(heard && WIFSIGNALED(status)) << "the run never came to its swap";
    Figures f{1, written, 0, 0, 0};
    EXPECT_EQ(LostLines({m_log, m_backup}, written), 0) << "lines in the temporary file alone";
    // The next run, with nothing else going on, sets everything right.
    const Outcome next = CompactLog(m_log);
    ++f.runs;
    EXPECT_EQ(Shown(next), Shown(Compacted()));
    EXPECT_EQ(ReadDriverLines(Contents(m_log)).whole, AllLines(written));
    EXPECT_FALSE(FileExists(m_temp));
    f.lost = LostLines({m_log, m_backup}, written);
    f.falseSuccesses += next.succeeded && !HoldsAll(m_log, written);
    EXPECT_EQ(f.lost, 0);
    Print("run killed right after its swap", f);
}

// Case: a driver that opens, writes one byte and closes; and one that may not block.

// Drivers that open the log anew for each line or each byte, beside many compactions. Bytes that
// land in the old file in the instant of the swap, in the middle of a line whose rest goes to the
// new log, are put back in their place by the next compaction. A driver that may not block is
// refused only where its open meets the instant in which the compaction asks the kernel whether
// the log is open for writing (a lease, as any lease holder's readers see), and gives that line up.
TEST_F(LiveLog, DriversOpeningTheLogAnewLoseNothing) {
    struct Case {
        const char* name;
        Driver::Style style;
        std::chrono::microseconds pause;
        int runs, linesBetween;
    };
    const Case kCases[] = {
        {"driver writing one byte per open", Driver::Style::OneBytePerOpen, 5us, 20, 3},
        {"driver opening with O_NONBLOCK", Driver::Style::OpensNonBlocking, 20us, 10, 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Reset();
        Driver driver(m_log, c.style, c.pause);
        Figures f;
        for (int run = 0; run < c.runs; ++run) {
            ASSERT_TRUE(driver.WaitFor(driver.done() + c.linesBetween));
            const int before = driver.done();
            const ino_t inode = Inode(m_log);
            Count(CompactLog(m_log), before, inode, &f);
        }
        driver.Stop();
        f.appended = driver.done();
        EXPECT_TRUE(CompactLog(m_log).succeeded);
        const DriverLines lines = ReadDriverLines(Contents(m_log));
        const int givenUp = driver.refusedOpens();
        f.lost = LostLines({m_log, m_backup}, f.appended) - givenUp;
        EXPECT_TRUE(std::is_sorted(lines.whole.begin(), lines.whole.end()) &&
                    std::adjacent_find(lines.whole.begin(), lines.whole.end()) == lines.whole.end())
            << "out of order or twice";
        EXPECT_EQ(static_cast<int>(lines.whole.size()) + givenUp, f.appended);
        EXPECT_EQ(lines.torn, 0);
        EXPECT_LE(givenUp, c.runs) << "opens refused for longer than an instant a run";
        EXPECT_EQ(f.lost, 0);
        EXPECT_EQ(f.falseFailures, 0);
        Print(std::string(c.name) + " (" + std::to_string(lines.torn) + " torn, " +
                  std::to_string(driver.refusedOpens()) + " opens refused)",
              f);
    }
}

// Runs `work` in a child; its exit status, or -1 when it has not ended within `patience` (it is
// then killed).
int InChildWithin(std::chrono::milliseconds patience, const std::function<int()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(work());
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(1ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(LiveLog, RightAfterTheSwapOtherProgramsOpenTheLogAtOnce) {
    struct Outsider {
        const char* name;
        std::function<int()> work; // 0 when it had the log
    };
    const std::string log = m_log;
    const Outsider kOutsiders[] = {
        {"a driver opening with O_NONBLOCK",
         [log] {
             const int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK);
             return fd >= 0 ? 0 : errno == EAGAIN ? 1 : 2;
         }},
        {"a reader that may wait (cat)",
         [log] {
             const int fd = open(log.c_str(), O_RDONLY);
             char buffer[4096];
             while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0) {
             }
             return fd >= 0 ? 0 : 2;
         }},
        {"another instance's Calculate",
         [log] { return Calculate(log, "1998", "6", DefaultPeriodRules()).succeeded ? 0 : 1; }},
    };
    std::vector<int> results;
    bool swapped = false, done = false;
    Outcome outcome;
    {
        ScopedHook hook([&](sys::Op op, const std::string& path) {
            if (done)
                return 0;
            if (swapped) {
                done = true;
                for (const Outsider& o : kOutsiders)
                    results.push_back(InChildWithin(5s, o.work));
            }
            swapped = swapped || IsSwap(op, path, m_temp);
            return 0;
        });
        outcome = CompactLog(m_log);
    }
    EXPECT_EQ(Shown(outcome), Shown(Compacted()));
    ASSERT_EQ(results.size(), std::size(kOutsiders)) << "no call came after the swap";
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], 0) << kOutsiders[i].name
                                 << (results[i] < 0    ? ": still waiting after 5 s"
                                     : results[i] == 1 ? ": refused"
                                                       : ": failed");
    }
}

TEST_F(LiveLog, AtNoCallOfACompactionIsAnotherProgramsOpenRefusedOrKeptWaiting) {
    // A backup exists, so the compaction has the old log and the backup to look at.
    ASSERT_TRUE(CompactLog(m_log).succeeded);
    WriteFileBytes(m_log, Contents(m_log) + m_original);
    struct Outsider {
        const char* name;
        std::string path;
        int flags;
    };
    const Outsider kOutsiders[] = {
        {"the log, for appending, without blocking", m_log, O_WRONLY | O_APPEND | O_NONBLOCK},
        {"the log, for appending", m_log, O_WRONLY | O_APPEND},
        {"the backup, for appending, without blocking", m_backup, O_WRONLY | O_APPEND | O_NONBLOCK},
        {"the backup, for reading", m_backup, O_RDONLY},
    };
    std::vector<std::string> refused;
    int calls = 0;
    Outcome outcome;
    {
        ScopedHook hook([&](sys::Op op, const std::string& path) {
            ++calls;
            for (const Outsider& o : kOutsiders) {
                const std::string target = o.path;
                const int flags = o.flags;
                const int result = InChildWithin(5s, [target, flags] {
                    const int fd = open(target.c_str(), flags);
                    return fd >= 0 || errno == ENOENT ? 0 : errno == EAGAIN ? 1 : 2;
                });
                if (result != 0)
                    refused.push_back(std::string(o.name) +
                                      (result < 0 ? ": still waiting after 5 s" : ": refused") +
                                      ", before " + OpName(op) + " " + path);
            }
            return 0;
        });
        outcome = CompactLog(m_log);
    }
    EXPECT_EQ(Shown(outcome), Shown(Compacted()));
    EXPECT_GT(calls, 0);
    for (const std::string& r : refused)
        ADD_FAILURE() << r;
}

// Case: a file system without hard links or exchange (exFAT through FUSE, as desktops mount a
// Windows partition).

// Runs `work` in a child of its own mount namespace once `mountIt` has mounted a file system
// there, and `unmountIt` after; what `work` reports, or nullopt where nothing could be mounted.
std::optional<std::string> InOwnMountNamespace(const std::function<bool()>& mountIt,
                                               const std::function<std::string()>& work,
                                               const std::function<void()>& unmountIt) {
    int report[2];
    if (pipe(report) != 0)
        return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !mountIt())
            _exit(10);
        const std::string text = work();
        (void)!write(report[1], text.data(), text.size());
        unmountIt();
        _exit(0);
    }
    close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 10)
        return std::nullopt;
    return text;
}

// Runs `work` with a fresh exFAT file system mounted at `mountPoint`, in a child of its own mount
// namespace; what `work` reports, or nullopt with `why` set when no such mount can be had.
std::optional<std::string> OnExfat(const TempDir& dir,
                                   const std::function<std::string(const std::string&)>& work,
                                   std::string* why) {
    if (geteuid() != 0 || std::system("command -v mkfs.exfat mount.exfat-fuse >/dev/null") != 0) {
        *why = "needs root, mkfs.exfat and mount.exfat-fuse to mount an exFAT image";
        return std::nullopt;
    }
    const std::string image = dir.File("exfat.img"), mountPoint = dir.File("exfat");
    fs::create_directory(mountPoint);
    WriteFileBytes(image, "");
    if (truncate(image.c_str(), 64 << 20) != 0 ||
        std::system(("mkfs.exfat '" + image + "' >/dev/null").c_str()) != 0) {
        *why = "mkfs.exfat failed";
        return std::nullopt;
    }
    char device[64] = "";
    if (FILE* losetup = popen(("losetup -f --show '" + image + "' 2>/dev/null").c_str(), "r")) {
        if (!std::fgets(device, sizeof device, losetup))
            device[0] = '\0';
        pclose(losetup);
    }
    device[std::strcspn(device, "\n")] = '\0';
    if (!device[0]) {
        *why = "no loop device can be had here";
        return std::nullopt;
    }
    const std::string mountIt =
        "mount.exfat-fuse '" + std::string(device) + "' '" + mountPoint + "' >/dev/null 2>&1";
    const std::optional<std::string> text = InOwnMountNamespace(
        [&] { return std::system(mountIt.c_str()) == 0; }, [&] { return work(mountPoint); },
        [&] { (void)!std::system(("umount '" + mountPoint + "'").c_str()); });
    (void)!std::system(("losetup -d '" + std::string(device) + "'").c_str());
    if (!text)
        *why = "no FUSE mount can be had here";
    return text;
}

TEST_F(LiveLog, WithoutHardLinksADriverFillingTheGapLosesNothingAndNeitherDoesTheHistory) {
    const std::string original = m_original, compacted = m_compacted;
    std::string why;
    const std::optional<std::string> report = OnExfat(
        m_dir,
        [&](const std::string& mountPoint) {
            const std::string log = mountPoint + "/Modemlog.txt";
            const std::string backup = MakeCompactionPaths(log).backup;
            const std::string temp = MakeCompactionPaths(log).temporary;
            WriteFileBytes(log, original);
            std::string problems;
            // Were the log's name ever free, the driver would create the log in that moment.
            int written = 0;
            Outcome first;
            {
                ScopedHook hook([&](sys::Op, const std::string&) {
                    if (written == 0 && !FileExists(log)) {
                        Driver driver(log, Driver::Style::OpensForEachLine, 20us);
                        driver.WaitFor(5);
                        driver.Stop();
                        written = driver.done();
                    }
                    return 0;
                });
                first = CompactLog(log);
            }
            if (written > 0)
                problems += "the log's name was free during the compaction; ";
            Figures f{1, written, 0, 0, 0};
            if (first.succeeded && !HoldsAll(log, written))
                ++f.falseSuccesses;
            const Outcome retry = CompactLog(log);
            ++f.runs;
            if (retry != Compacted())
                problems += "the retry failed; ";
            f.lost = LostLines({log, backup}, written);
            const std::string after = Contents(log);
            if (after.find(compacted) == std::string::npos && Contents(backup) != original)
                problems += "the history's marker lines are in neither the log nor the backup; ";
            if (ReadDriverLines(after).whole != AllLines(written))
                problems += "the driver's lines are not all in the log; ";
            // Busy drivers beside many compactions, each on a log of its own: one that opens the
            // log anew for each line, one for each byte.
            struct Busy {
                const char* name;
                Driver::Style style;
            };
            const Busy kBusy[] = {{"busy", Driver::Style::OpensForEachLine},
                                  {"bytes", Driver::Style::OneBytePerOpen}};
            for (const Busy& busy : kBusy) {
                const std::string busyLog = mountPoint + "/" + busy.name + ".txt";
                const std::string busyBackup = MakeCompactionPaths(busyLog).backup;
                const std::string who = std::string("the ") + busy.name + " driver's lines";
                WriteFileBytes(busyLog, original);
                int busyLines = 0;
                constexpr int kBusyRuns = 30;
                {
                    Driver driver(busyLog, busy.style, 50us);
                    for (int run = 0; run < kBusyRuns; ++run) {
                        driver.WaitFor(driver.done() + 2);
                        const int before = driver.done();
                        // A success keeps every line the log held whole when it began. One that
                        // the last run's instant left in the backup or the old file alone, which
                        // no record brings back here, is counted below, not as this run's fault.
                        const std::vector<int> inLog = ReadDriverLines(Contents(busyLog)).whole;
                        const Outcome o = CompactLog(busyLog);
                        ++f.runs;
                        if (!o.succeeded)
                            continue;
                        const std::vector<int> now = ReadDriverLines(Contents(busyLog)).whole;
                        const std::set<int> kept(now.begin(), now.end());
                        for (const int n : inLog) {
                            if (n < before && !kept.count(n)) {
                                ++f.falseSuccesses;
                                break;
                            }
                        }
                    }
                    driver.Stop();
                    busyLines = driver.done();
                    f.appended += busyLines;
                }
                if (CompactLog(busyLog) != Compacted())
                    problems += "the last compaction beside " + who + " failed; ";
                const std::string last = Contents(busyLog);
                if (last.find(compacted) == std::string::npos)
                    problems += "beside " + who + " the history's marker lines left the log; ";
                // Without an exchange the check that the log did not grow comes one call before
                // the rename that replaces it: a line appended in that instant reaches the backup
                // alone, and goes with it at the next run. One line a run at most, since the
                // driver opens the log anew for each; nothing else may be lost. Of a driver that
                // opens it for each byte, that line's head reaches the backup and its rest the new
                // log, torn: such a line is one of the lost.
                const int lost = LostLines({busyLog}, busyLines);
                f.lost += lost;
                if (lost > kBusyRuns)
                    problems += std::to_string(lost) + " of " + who + " are not in the log; ";
                const DriverLines kept = ReadDriverLines(last);
                if (!std::is_sorted(kept.whole.begin(), kept.whole.end()) ||
                    std::adjacent_find(kept.whole.begin(), kept.whole.end()) != kept.whole.end())
                    problems += who + " are out of order or twice in the log; ";
                const int mayTear = busy.style == Driver::Style::OneBytePerOpen ? lost : 0;
                if (kept.torn > mayTear)
                    problems += std::to_string(kept.torn) + " of " + who + " are torn; ";
            }
            if (f.falseSuccesses > 0)
                problems += "a success reported with lines missing; ";
            if (FileExists(temp))
                problems += "the temporary file was left; ";
            char figures[256];
            std::snprintf(figures, sizeof figures,
                          "%d runs / %d lines appended / %d lines lost / %d failures reported as "
                          "success / first run: %s",
                          f.runs, f.appended, f.lost, f.falseSuccesses,
                          OutcomeName(OutcomeCode(first)).c_str());
            return problems + "\n" + figures;
        },
        &why);
    if (!report)
        GTEST_SKIP() << why;
    const std::string problems = report->substr(0, report->find('\n'));
    std::printf("exFAT, driver creating the missing log: %s\n",
                report->substr(report->find('\n') + 1).c_str());
    EXPECT_EQ(problems, "");
}

// Runs `work` with a file system of `type` (tmpfs, ramfs) mounted at a new folder of `dir`, in a
// child of its own mount namespace; what `work` reports, or nullopt with `why` set.
std::optional<std::string>
OnMemoryFileSystem(const TempDir& dir, const char* type,
                   const std::function<std::string(const std::string&)>& work, std::string* why) {
    if (geteuid() != 0) {
        *why = "needs root to mount a file system";
        return std::nullopt;
    }
    const std::string mountPoint = dir.File(type);
    fs::create_directory(mountPoint);
    const std::optional<std::string> text = InOwnMountNamespace(
        [&] { return mount("none", mountPoint.c_str(), type, 0, nullptr) == 0; },
        [&] { return work(mountPoint); }, [&] { umount(mountPoint.c_str()); });
    if (!text)
        *why = std::string("no ") + type + " mount can be had here";
    return text;
}

// On file systems in memory: a log that a driver holds is left alone where the kernel keeps leases
// there (tmpfs; ramfs has neither leases nor extended attributes), the user's edits stay, and a
// driver opening the log for each line loses nothing beside many compactions.
TEST_F(LiveLog, InMemoryFileSystemsKeepTheSameGuarantees) {
    const std::string original = m_original, compacted = m_compacted;
    constexpr int kRuns = 20;
    struct Case {
        const char* type;
        bool leases;
    };
    for (const Case& c : {Case{"tmpfs", true}, Case{"ramfs", false}}) {
        const char* type = c.type;
        const bool leases = c.leases;
        SCOPED_TRACE(type);
        std::string why;
        const std::optional<std::string> report = OnMemoryFileSystem(
            m_dir, type,
            [&](const std::string& mountPoint) {
                std::string problems;
                const std::string log = mountPoint + "/Modemlog.txt";
                const std::string backup = MakeCompactionPaths(log).backup;
                WriteFileBytes(log, original);
                {
                    Driver driver(log, Driver::Style::KeepsTheFileOpen, 200us);
                    driver.WaitFor(5);
                    const ino_t before = Inode(log);
                    const bool swapped = CompactLog(log) != CompactionFailed();
                    if (leases && (swapped || Inode(log) != before))
                        problems += "a log that a driver holds was compacted; ";
                    driver.Stop();
                }
                if (CompactLog(log) != Compacted())
                    problems += "the compaction failed; ";
                WriteFileBytes(log, "");
                if (CompactLog(log) != Compacted() || !Contents(log).empty())
                    problems += "an emptied log came back with lines; ";
                WriteFileBytes(log, original);
                fs::remove(backup);
                int lines = 0;
                {
                    Driver driver(log, Driver::Style::OpensForEachLine, 50us);
                    for (int run = 0; run < kRuns; ++run) {
                        driver.WaitFor(driver.done() + 2);
                        CompactLog(log);
                    }
                    driver.Stop();
                    lines = driver.done();
                }
                if (CompactLog(log) != Compacted())
                    problems += "the last compaction failed; ";
                // Where neither a lease nor a record of the swap can be had (ramfs), a line
                // appended after the check that follows the exchange reaches the backup alone:
                // one a run at most. Nothing may be lost where they can be had.
                const int lost = LostLines({log}, lines);
                if (lost > (leases ? 0 : kRuns))
                    problems +=
                        std::to_string(lost) + " of the driver's lines are not in the log; ";
                if (Contents(log).find(compacted) == std::string::npos)
                    problems += "the history's marker lines left the log; ";
                return problems;
            },
            &why);
        if (!report) {
            std::printf("%s: skipped, %s\n", type, why.c_str());
            continue;
        }
        EXPECT_EQ(*report, "");
    }
}

// Case: another user's driver, in a directory its group shares.

class SharedGroupLog : public LiveLog {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to be the driver's user and a member of its group";
        LiveLog::SetUp();
        chmod(m_dir.path().c_str(), 0755);
        m_shared = m_dir.File("共有ログ");
        fs::create_directory(m_shared);
        ASSERT_EQ(chown(m_shared.c_str(), 0, kLogGroup), 0);
        chmod(m_shared.c_str(), 02775);
        m_sharedLog = m_shared + "/Modemlog.txt";
        m_sharedBackup = MakeCompactionPaths(m_sharedLog).backup;
        m_sjisLog = Sjis(m_dir.path().c_str()) + "/" + Sjis(u8"共有ログ") + "/Modemlog.txt";
        WriteFileBytes(m_sharedLog, m_original);
    }

    // CompactLog as a member of the log's group who is not its owner.
    int CompactAsMember() const {
        const std::string log = m_sjisLog;
        return RunAs(kMemberUser, kLogGroup, [log] { return OutcomeCode(CompactLog(log)); });
    }

    std::string m_shared, m_sharedLog, m_sharedBackup, m_sjisLog;
};

TEST_F(SharedGroupLog, AnotherUsersDriverKeepingTheLogOpenLosesNothing) {
    ASSERT_EQ(chown(m_sharedLog.c_str(), kDriverUser, kLogGroup), 0);
    chmod(m_sharedLog.c_str(), 0664);
    const Driver::As as{kDriverUser, kLogGroup};
    Driver driver(m_sharedLog, Driver::Style::KeepsTheFileOpen, 200us, &as);
    Figures f;
    const auto run = [&] {
        const int before = driver.done();
        const ino_t inode = Inode(m_sharedLog);
        const int code = CompactAsMember();
        ++f.runs;
        if (code == 0)
            f.falseSuccesses += !HoldsAll(m_sharedLog, before);
        else
            f.falseFailures += Inode(m_sharedLog) != inode;
        return code;
    };
    ASSERT_TRUE(driver.WaitFor(10));
    // The kernel tells only the file's owner whether another user's driver holds it, so the swap
    // goes on, and the late lines come in with the next run.
    EXPECT_EQ(OutcomeName(run()), OutcomeName(0));
    // The session goes on in the old file, then a new one opens the log anew: the member's own
    // file since the swap, which it is told is in use, and left as it is.
    ASSERT_TRUE(driver.WaitFor(driver.done() + 20));
    ASSERT_TRUE(driver.Reopen());
    ASSERT_TRUE(driver.WaitFor(driver.done() + 10));
    EXPECT_EQ(OutcomeName(run()), OutcomeName(1));
    ASSERT_TRUE(driver.WaitFor(driver.done() + 20));
    driver.Stop();
    f.appended = driver.done();
    EXPECT_EQ(driver.failures(), 0);
    EXPECT_EQ(OutcomeName(run()), OutcomeName(0));
    f.lost = LostLines({m_sharedLog, m_sharedBackup}, f.appended);
    EXPECT_EQ(ReadDriverLines(Contents(m_sharedLog)).whole, AllLines(f.appended));
    EXPECT_EQ(f.lost, 0);
    EXPECT_EQ(f.falseSuccesses, 0);
    EXPECT_EQ(f.falseFailures, 0);
    Print("another user's driver keeping its log open", f);
}

TEST_F(SharedGroupLog, ALogTheMemberMayOnlyReadIsNeverReplaced) {
    ASSERT_EQ(chown(m_sharedLog.c_str(), kDriverUser, kLogGroup), 0);
    chmod(m_sharedLog.c_str(), 0644);
    const ino_t inode = Inode(m_sharedLog);
    EXPECT_EQ(OutcomeName(CompactAsMember()), OutcomeName(1));
    EXPECT_EQ(Inode(m_sharedLog), inode);
    EXPECT_TRUE(HasBytes(m_sharedLog, m_original));
    EXPECT_FALSE(FileExists(m_sharedBackup));
    EXPECT_FALSE(FileExists(MakeCompactionPaths(m_sharedLog).temporary));
    // The driver goes on appending to the log at its name.
    const std::string log = m_sharedLog;
    EXPECT_EQ(RunAs(kDriverUser, kLogGroup,
                    [log] {
                        const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
                        const std::string line = MarkerLine(0);
                        return fd >= 0 && write(fd, line.data(), line.size()) ==
                                              static_cast<ssize_t>(line.size())
                                   ? 0
                                   : 1;
                    }),
              0);
    EXPECT_EQ(ReadDriverLines(Contents(m_sharedLog)).whole, AllLines(1));
}

// Case: access control lists and other extended attributes.

std::string OutputOf(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

TEST_F(LiveLog, TheNewLogKeepsTheAccessControlListAndTheExtendedAttributes) {
    if (geteuid() != 0 || std::system("command -v setfacl getfacl >/dev/null") != 0)
        GTEST_SKIP() << "needs root and setfacl/getfacl";
    chmod(m_dir.path().c_str(), 0755);
    chmod(m_log.c_str(), 0600);
    // Shared with the driver's user alone; the group may not even read it.
    ASSERT_EQ(std::system(
                  ("setfacl -m u:" + std::to_string(kDriverUser) + ":rw- '" + m_log + "'").c_str()),
              0);
    const char origin[] = "the driver's log";
    if (setxattr(m_log.c_str(), "user.origin", origin, sizeof origin - 1, 0) != 0)
        GTEST_SKIP() << "no user extended attributes on this file system";
    const std::string acl = "getfacl -cn '" + m_log + "' 2>/dev/null";
    const std::string before = OutputOf(acl);
    ASSERT_NE(before.find("user:" + std::to_string(kDriverUser) + ":rw-"), std::string::npos);

    ASSERT_EQ(CompactLog(m_log), Compacted());
    EXPECT_EQ(OutputOf(acl), before);
    char value[64] = "";
    const ssize_t n = getxattr(m_log.c_str(), "user.origin", value, sizeof value);
    EXPECT_EQ(std::string(value, n > 0 ? static_cast<size_t>(n) : 0), origin);
    const std::string log = m_log;
    // The driver may append; a member of the file's group may not read.
    EXPECT_EQ(RunAs(kDriverUser, kDriverUser,
                    [log] { return open(log.c_str(), O_WRONLY | O_APPEND) >= 0 ? 0 : 1; }),
              0)
        << "the driver is locked out";
    struct stat st;
    ASSERT_EQ(stat(m_log.c_str(), &st), 0);
    EXPECT_EQ(RunAs(kMemberUser, st.st_gid,
                    [log] { return open(log.c_str(), O_RDONLY) < 0 && errno == EACCES ? 0 : 1; }),
              0)
        << "the mask became group permission";
}

// Case: reads that end, and read errors that are reported.

// A driver of its own process that appends `lines` lines each time it is asked, and answers when
// they are on disk.
class Grower {
public:
    Grower(const std::string& log, int lines) {
        if (pipe(m_ask) != 0 || pipe(m_answer) != 0)
            return;
        std::fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            CloseInheritedDescriptors({m_ask[0], m_answer[1]});
            std::string batch;
            char c;
            for (int n = 0; read(m_ask[0], &c, 1) == 1;) {
                batch.clear();
                for (int i = 0; i < lines; ++i, ++n)
                    batch += PlainLine(n) + MarkerLine(n);
                const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
                const bool ok = fd >= 0 && write(fd, batch.data(), batch.size()) ==
                                               static_cast<ssize_t>(batch.size());
                if (fd >= 0)
                    close(fd);
                (void)!write(m_answer[1], ok ? "y" : "n", 1);
            }
            _exit(0);
        }
        close(m_ask[0]);
        close(m_answer[1]);
        m_lines = lines;
    }
    ~Grower() {
        close(m_ask[1]);
        close(m_answer[0]);
        waitpid(m_pid, nullptr, 0);
    }
    bool Grow() {
        char c = 'n';
        const bool ok = write(m_ask[1], "g", 1) == 1 && read(m_answer[0], &c, 1) == 1 && c == 'y';
        m_written += ok ? m_lines : 0;
        return ok;
    }
    int written() const { return m_written; }

private:
    int m_ask[2] = {-1, -1}, m_answer[2] = {-1, -1};
    pid_t m_pid = -1;
    int m_lines = 0, m_written = 0;
};

// A crash can leave a file ending in a long run of NULs without a line end: the compaction reads
// it through once, in memory of a fixed size, and is done in a bounded time whatever its length.
TEST_F(LiveLog, ALongTailWithoutLineEndsIsReadOnceInBoundedMemory) {
    constexpr off_t kGiB = off_t{1} << 30;
    struct Case {
        const char* name;
        bool inBackup; // the backup's late bytes, else the log's own tail
        off_t tail;
    };
    const Case kCases[] = {{"the backup's late bytes", true, 2 * kGiB},
                           {"the log's last line", false, kGiB / 4}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Reset();
        const std::string grown = c.inBackup ? m_backup : m_log;
        if (c.inBackup) {
            ASSERT_TRUE(CompactLog(m_log).succeeded);
            WriteFileBytes(m_log, Contents(m_log) + MarkerLine(1));
        }
        // Sparse, so that the test neither writes nor reads the disk for it.
        ASSERT_EQ(truncate(grown.c_str(), static_cast<off_t>(Contents(grown).size()) + c.tail), 0);
        const std::string log = m_log;
        const int result = InChildWithin(60s, [log] {
#ifndef __SANITIZE_ADDRESS__ // which reserves more address space than this for itself
            const rlimit memory{512 << 20, 512 << 20};
            setrlimit(RLIMIT_AS, &memory);
#endif
            return OutcomeCode(CompactLog(log));
        });
        EXPECT_EQ(OutcomeName(result), OutcomeName(0))
            << (result < 0 ? "still at work after 60 s" : "");
        EXPECT_FALSE(FileExists(m_temp));
        fs::remove(m_backup);
        fs::remove(m_log);
    }
}

TEST_F(LiveLog, ALogGrowingFasterThanItIsReadEndsBothCommands) {
    // Each read of the command lets the driver append more than a read takes; in the last case,
    // each 4 MiB mapping too, so that the log outgrows a reader of any speed.
    struct Case {
        const char* name;
        bool compaction;
        int linesPerRead, growsPerMap, enough;
    };
    const Case kCases[] = {
        {"Calculate", false, 800, 0, 1000}, // some 75 KB a read
        {"compaction", true, 800, 0, 1000},
        {"compaction, faster than mapping", true, 2000, 25, 60}, // 190 KB a read, 4.7 MB a map
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Reset();
        Grower grower(m_log, c.linesPerRead);
        int reads = 0, atSwap = -1;
        Outcome outcome;
        {
            ScopedHook hook([&](sys::Op op, const std::string& path) {
                const int grows = op == sys::Op::Read ? 1 : op == sys::Op::Map ? c.growsPerMap : 0;
                if (grows > 0 && ++reads < c.enough) {
                    for (int i = 0; i < grows; ++i)
                        EXPECT_TRUE(grower.Grow());
                }
                if (atSwap < 0 && IsSwap(op, path, m_temp))
                    atSwap = grower.written();
                return 0;
            });
            outcome = c.compaction ? CompactLog(m_log)
                                   : Calculate(m_log, "1998", "6", DefaultPeriodRules());
        }
        EXPECT_LT(reads, c.enough) << "the command read on as long as the log grew";
        Figures f{1, grower.written(), 0, 0, 0};
        if (c.compaction) {
            if (outcome.succeeded)
                f.falseSuccesses += LostLines({m_log, m_backup}, atSwap) > 0;
            f.lost = LostLines({m_log, m_backup}, grower.written());
            EXPECT_EQ(f.lost, 0);
            EXPECT_EQ(f.falseSuccesses, 0);
            EXPECT_FALSE(FileExists(m_temp));
            // What came after the last read went to the old file, the backup; the next
            // compaction brings it into the log.
            EXPECT_TRUE(CompactLog(m_log).succeeded);
            EXPECT_TRUE(HoldsAll(m_log, grower.written()));
        } else {
            EXPECT_TRUE(outcome.succeeded);
        }
        Print(std::string("log growing faster than it is read, ") + c.name + " (" +
                  std::to_string(reads) + " reads)",
              f);
    }
}

TEST_F(LiveLog, AReadErrorIsAFailureOfEitherCommand) {
    WriteFileBytes(m_backup, "an older backup\r\n");
    for (const int failAt : {1, 2}) {
        for (const bool compaction : {false, true}) {
            SCOPED_TRACE((compaction ? "compaction, EIO at read " : "Calculate, EIO at read ") +
                         std::to_string(failAt));
            const ino_t inode = Inode(m_log);
            int reads = 0;
            Outcome outcome;
            {
                ScopedHook hook([&](sys::Op op, const std::string&) {
                    return op == sys::Op::Read && ++reads == failAt ? EIO : 0;
                });
                outcome = compaction ? CompactLog(m_log)
                                     : Calculate(m_log, "1998", "6", DefaultPeriodRules());
            }
            ASSERT_GE(reads, failAt) << "the log was read fewer times";
            EXPECT_EQ(Shown(outcome), Shown(compaction ? CompactionFailed() : LogNotFound()));
            EXPECT_EQ(Inode(m_log), inode);
            EXPECT_TRUE(HasBytes(m_log, m_original));
            EXPECT_TRUE(HasBytes(m_backup, "an older backup\r\n"));
            EXPECT_FALSE(FileExists(m_temp));
        }
    }
}

// A file whose size reads 0 but whose every read fails is no empty log.
TEST_F(LiveLog, AFileThatCannotBeReadThoughItsSizeSaysNothingIsNoEmptyLog) {
    const std::string mem = "/proc/self/mem";
    EXPECT_EQ(Shown(Calculate(mem, "1998", "6", DefaultPeriodRules())), Shown(LogNotFound()));
}

} // namespace
