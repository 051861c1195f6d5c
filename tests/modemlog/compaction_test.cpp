/*
 * Runs CompactLog on real files in temporary directories and compares the log, its backup and the
 * temporary file byte for byte with what they should hold. The usual path is to write a log, run
 * the compaction, then check the outcome shown to the user and the files. Tests of refusals take a
 * snapshot of the directory before and after, so that a stray or changed file shows up. Tests of
 * the swap use FaultPlan to fail a chosen system call or to act as another program just before it,
 * and child processes play the writers and a competing run.
 */
#include "modemlog/compaction.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "modemlog/log_size.h"
#include "platform/syscalls.h"
#include "platform/text_stream.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// A marker of 20 bytes, ten double-byte characters in Shift_JIS. The tests of piece boundaries
// below count on that length.
std::string Conn() {
    return Sjis(u8"接続が確立しました。");
}

// The stamp and the separator take 22 bytes, so a line with the Conn marker has 44 bytes with its
// CR LF.
std::string Marked(const char* stamp, const char8_t* text) {
    return std::string(stamp) + " - " + Sjis(text) + "\r\n";
}

// Takes a C string, so the text ends at its first NUL; lines with a NUL inside are built with
// Bytes instead.
std::string Plain(const char* text) {
    return std::string(text) + "\r\n";
}

// The size is passed because a literal turned into a std::string directly would stop at the first
// NUL. It counts the NUL too: "\0tail" has 5 bytes.
std::string Bytes(const char* data, size_t size) {
    return std::string(data, size);
}

// The last member is false here and true in Compacted, so an outcome that shows the right text
// with the wrong flag still fails the comparison.
Outcome Stop(const char8_t* text, Focus focus = Focus::Unchanged) {
    return Outcome{Sjis(text), MB_ICONSTOP, focus, false};
}

// The same text answers refused paths, read and write errors and a failed swap, so it does not
// tell these causes apart; the tests have to check the files as well.
const char8_t kFailed[] = u8"圧縮処理に失敗しました。";

Outcome Compacted() {
    return Outcome{Sjis(u8"ログファイルを圧縮しました。"), MB_ICONINFORMATION, Focus::Unchanged,
                   true};
}

// Size and hash, so that a failed comparison does not print whole logs.
std::string Fingerprint(const std::string& path) {
    // std::hash need only give equal results within one run of the program, so fingerprints may be
    // compared with each other but not stored as expected values.
    const std::string bytes = ReadFileBytes(path);
    return "file of " + std::to_string(bytes.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>()(bytes));
}

// Every entry under a directory with its kind and bytes, to show that nothing was touched.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    // Sorted by name, so two snapshots compare equal whatever order the directory is read in.
    // Modes and times are not recorded.
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        // Links are asked for first because is_directory follows them. Otherwise a link would be
        // recorded as what it points to, and a dangling one would be read as a file.
        if (e.is_symlink())
            entries[name] = "link " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            entries[name] = "directory";
        else
            entries[name] = Fingerprint(e.path().string());
    }
    return entries;
}

// Appends through a process of its own, opening the log by name as a modem driver does.
void AppendAsAnotherProcess(const std::string& path, const std::string& bytes) {
    // The file is opened without O_CREAT, so a log missing at that name is an error and not a new
    // file. The child leaves through _exit, which runs none of the destructors or exit handlers it
    // shares with the test program, such as the one that clears the temporary directory.
    if (const pid_t child = fork(); child == 0) {
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
        _exit(fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) ? 0 : 1);
    } else {
        int status = 0;
        waitpid(child, &status, 0);
        // An assertion in a helper returns from the helper only; the calling test goes on, marked
        // as failed.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "could not append";
    }
}

using Fault = FaultPlan::Fault;
using ScopedFault = FaultPlan;

// The working directory belongs to the whole process, so it has to be put back for the tests that
// follow. The old path is read in the initializer, before the body changes directory.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& path) : m_old(fs::current_path()) {
        fs::current_path(path);
    }
    ~ScopedCurrentDirectory() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

TEST(MakeCompactionPaths, DerivedFromTheLogPath) {
    struct Case {
        std::string log, temporary, backup;
    };
    // The temporary name replaces the last component, and .BAK replaces what follows that
    // component's last dot, so "a.b.txt" gives "a.b.BAK". Backslash, slash and a drive's colon all
    // end the directory part. A dot in a directory name, as in "logs.d", is no extension, and an
    // empty name gives just ".BAK".
    const Case kCases[] = {
        {"C:\\WINDOWS\\Modemlog.txt", "C:\\WINDOWS\\$DIALTLY.TMP", "C:\\WINDOWS\\Modemlog.BAK"},
        {"C:\\LOGS\\MODEM", "C:\\LOGS\\$DIALTLY.TMP", "C:\\LOGS\\MODEM.BAK"},
        {"a.b.txt", "$DIALTLY.TMP", "a.b.BAK"},
        {"Modemlog.txt", "$DIALTLY.TMP", "Modemlog.BAK"},
        {"C:modem.log", "C:$DIALTLY.TMP", "C:modem.BAK"},
        {"/home/user/logs.d/modem", "/home/user/logs.d/$DIALTLY.TMP",
         "/home/user/logs.d/modem.BAK"},
        {"C:\\logs/sub\\m.txt", "C:\\logs/sub\\$DIALTLY.TMP", "C:\\logs/sub\\m.BAK"},
        {"logs/", "logs/$DIALTLY.TMP", "logs/.BAK"},
        {"", "$DIALTLY.TMP", ".BAK"},
        // 表 is 95 5C: its trail byte is no separator.
        {"C:\\LOGS\\" + Sjis(u8"表.txt"), "C:\\LOGS\\$DIALTLY.TMP",
         "C:\\LOGS\\" + Sjis(u8"表.BAK")},
        {"C:\\" + Sjis(u8"表") + "\\Modemlog.txt", "C:\\" + Sjis(u8"表") + "\\$DIALTLY.TMP",
         "C:\\" + Sjis(u8"表") + "\\Modemlog.BAK"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.log);
        const CompactionPaths paths = MakeCompactionPaths(c.log);
        EXPECT_EQ(paths.temporary, c.temporary);
        EXPECT_EQ(paths.backup, c.backup);
    }
}

// googletest makes a new fixture for each test, so the tests start in an empty directory of their
// own. The members are initialized in the order they are declared: the directory has to come
// before the log path, and that before the two paths derived from it.
class CompactionTest : public testing::Test {
protected:
    TempDir m_dir;
    const std::string m_log = m_dir.File("Modemlog.txt");
    const std::string m_backup = MakeCompactionPaths(m_log).backup;
    const std::string m_temp = MakeCompactionPaths(m_log).temporary;
    // Four whole lines, of which the second and the fourth carry a marker and make up m_after. The
    // last one is ended, so nothing is carried over as a half-written line.
    const std::string m_before = Plain("06-10-1998 20:59:50 - ATZ") +
                                 Marked("06-10-1998 21:00:00", u8"接続が確立しました。") +
                                 Plain("06-10-1998 21:00:01 - 115200 bps") +
                                 Marked("06-10-1998 22:30:15", u8"セッションの統計");
    const std::string m_after = Marked("06-10-1998 21:00:00", u8"接続が確立しました。") +
                                Marked("06-10-1998 22:30:15", u8"セッションの統計");
};

// Lines are searched in pieces of at most 255 bytes, where CR LF counts as a single LF. A marker
// found in a piece keeps the whole line, including the pieces before it, while one that lies
// across a boundary is not seen.
TEST_F(CompactionTest, KeepsOnlyMarkerLinesWhole) {
    const std::string m1 = Marked("06-10-1998 21:00:00", u8"接続が確立しました。");
    const std::string m2 = Marked("06-10-1998 21:00:00", u8"接続を確立しました。");
    const std::string m3 = Marked("06-10-1998 22:30:15", u8"ｾｯｼｮﾝの統計情報");
    const std::string m4 = Marked("06-10-1998 22:30:15", u8"セッションの統計");
    // Longer than one piece: a marker behind it starts at byte 45 of the second piece, and behind
    // two of them at byte 90 of the third.
    const std::string x300(300, 'x');
    struct Case {
        const char* name;
        std::string log;
        std::string want;
    };
    // The lengths are chosen around the 255-byte piece. After 250 bytes the 20-byte marker is cut
    // after its fifth byte and the line goes. Conn and 234 more bytes make 254, which leaves room
    // for the LF, while 235 more fill the piece and the LF is read by itself. 510 bytes are two
    // full pieces with nothing after them. The search also ends at a NUL, though a line that is
    // kept keeps its NUL and what follows.
    const Case kCases[] = {
        {"empty log", "", ""},
        {"no marker line", Plain("06-10-1998 20:59:50 - ATZ") + Plain("OK"), ""},
        {"every wording, in order, CR LF kept",
         Plain("ATZ") + m1 + Plain("OK") + m2 + m3 + Plain("CONNECT") + m4 + Plain("NO CARRIER"),
         m1 + m2 + m3 + m4},
        {"only marker lines", m4 + m3 + m2 + m1, m4 + m3 + m2 + m1},
        {"marker without a readable timestamp", Plain(("garbage " + Conn()).c_str()),
         Plain(("garbage " + Conn()).c_str())},
        {"LF line ends come out as CR LF", Conn() + "\n" + "OK\n", Conn() + "\r\n"},
        {"last line without a line end", m1 + Conn(), m1 + Conn()},
        {"lone CR inside a line", "a\rb" + Conn() + "\r\n", "a\rb" + Conn() + "\r\n"},
        {"marker in the first piece of a long line", m1 + Conn() + x300 + "\r\n" + m2,
         m1 + Conn() + x300 + "\r\n" + m2},
        {"marker in a later piece", x300 + Conn() + "\r\n" + m2, x300 + Conn() + "\r\n" + m2},
        {"marker in the third piece", x300 + x300 + Conn() + "\r\n", x300 + x300 + Conn() + "\r\n"},
        {"marker cut in two by a piece boundary", std::string(250, 'x') + Conn() + "\r\n" + m2, m2},
        {"long line without marker between marker lines", m1 + std::string(600, 'y') + "\r\n" + m2,
         m1 + m2},
        // A last line without its line end may be half written: it is carried over as it is.
        {"long unmarked last line of whole pieces", m1 + std::string(510, 'y'),
         m1 + std::string(510, 'y')},
        {"long unmarked last line", m1 + std::string(400, 'y'), m1 + std::string(400, 'y')},
        {"unmarked last line", m1 + "ATZ", m1 + "ATZ"},
        {"254 bytes and LF: one piece", Conn() + std::string(234, 'z') + "\r\n",
         Conn() + std::string(234, 'z') + "\r\n"},
        {"255 bytes: the LF comes alone", Conn() + std::string(235, 'z') + "\r\n" + m2,
         Conn() + std::string(235, 'z') + "\r\n" + m2},
        {"255 unmarked bytes and LF", m1 + std::string(255, 'z') + "\r\n" + m2, m1 + m2},
        {"marker after the first megabyte of a line",
         std::string(1 << 20, 'y') + "\r" + x300 + Conn() + "\r\n" + m2,
         std::string(1 << 20, 'y') + "\r" + x300 + Conn() + "\r\n" + m2},
        {"a megabyte line without marker", m1 + std::string((1 << 20) + 9, 'y') + "\r\n" + m2,
         m1 + m2},
        {"NUL after the marker", Conn() + Bytes("\0tail", 5) + "\r\n" + m2,
         Conn() + Bytes("\0tail", 5) + "\r\n" + m2},
        {"marker hidden behind a NUL", Bytes("abc\0", 4) + Conn() + "\r\n" + m2, m2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_log, c.log);
        // Bytes in a backup can be carried into the next run, so the one left by the previous case
        // has to go.
        fs::remove(m_backup);
        EXPECT_EQ(CompactLog(m_log), Compacted());
        EXPECT_EQ(ReadFileBytes(m_log), c.want);
        // The backup is the old log itself, byte for byte. LF line ends and unmarked lines that
        // the new log changes or drops are still in it.
        EXPECT_EQ(ReadFileBytes(m_backup), c.log);
        EXPECT_FALSE(FileExists(m_temp));
    }
}

TEST_F(CompactionTest, ReplacesThePreviousBackup) {
    WriteFileBytes(m_log, m_before);
    // This older backup has no marker line, and nothing from it turns up in the new log. It is
    // simply replaced by the log as it was before the run.
    WriteFileBytes(m_backup, "an older log\r\n");
    EXPECT_EQ(CompactLog(m_log), Compacted());
    EXPECT_EQ(ReadFileBytes(m_log), m_after);
    EXPECT_EQ(ReadFileBytes(m_backup), m_before);
    EXPECT_FALSE(FileExists(m_temp));
}

TEST_F(CompactionTest, EmptiesAStaleTemporaryFile) {
    WriteFileBytes(m_log, m_before);
    // The leftover has no marker line and may be overwritten. One that holds a marker line the log
    // lacks stops the run instead, as ALeftoverThatHoldsLinesTheLogLacksIsLeftAlone shows.
    WriteFileBytes(m_temp, "left over by a crash\r\n");
    EXPECT_EQ(CompactLog(m_log), Compacted());
    EXPECT_EQ(ReadFileBytes(m_log), m_after);
}

TEST_F(CompactionTest, TwiceInARow) {
    WriteFileBytes(m_log, m_before);
    ASSERT_EQ(CompactLog(m_log), Compacted());
    EXPECT_EQ(CompactLog(m_log), Compacted());
    EXPECT_EQ(ReadFileBytes(m_log), m_after);
    // There is one generation of backup: the second run saves the compacted log, and the lines
    // dropped by the first are then in neither file. The marker lines are in both files before the
    // second run, yet they are not doubled.
    EXPECT_EQ(ReadFileBytes(m_backup), m_after);
}

TEST_F(CompactionTest, LogWithoutMarkersReadsZeroKilobytes) {
    WriteFileBytes(m_log, std::string(5000, 'x') + "\r\n");
    EXPECT_EQ(CompactLog(m_log), Compacted());
    // With no marker the result is an empty file, and the run still counts as a success.
    EXPECT_EQ(LogSizeText(m_log), "0KB");
}

TEST_F(CompactionTest, PathWithoutDirectoryUsesTheCurrentOne) {
    WriteFileBytes(m_log, m_before);
    // Declared in the test's body, so it is destroyed before the fixture, and the process has left
    // the directory by the time that is removed.
    ScopedCurrentDirectory cwd(m_dir.path());
    EXPECT_EQ(CompactLog("Modemlog.txt"), Compacted());
    EXPECT_EQ(ReadFileBytes(m_log), m_after);
    EXPECT_EQ(ReadFileBytes(m_backup), m_before);
}

TEST_F(CompactionTest, DoubleByteFileName) {
    // The OS sees the name in UTF-8; the system holds it in Shift_JIS.
    WriteFileBytes(m_dir.File("表.txt"), m_before);
    // The second byte of 表 in Shift_JIS is a backslash. If it were taken for a separator, the name
    // would be split and the backup would not come out as 表.BAK.
    EXPECT_EQ(CompactLog(m_dir.path() + "/" + Sjis(u8"表.txt")), Compacted());
    EXPECT_EQ(ReadFileBytes(m_dir.File("表.txt")), m_after);
    EXPECT_EQ(ReadFileBytes(m_dir.File("表.BAK")), m_before);
}

TEST_F(CompactionTest, LogCannotBeOpened) {
    fs::create_directory(m_dir.File("logs"));
    WriteFileBytes(m_backup, "an older log\r\n");
    // A missing file, an empty path, and a directory with and without its final slash. POSIX lets
    // a directory be opened for reading, yet it has to be answered like a missing log.
    const std::string kCases[] = {m_dir.File("missing.txt"), "", m_dir.File("logs"),
                                  m_dir.File("logs") + "/"};
    for (const std::string& path : kCases) {
        SCOPED_TRACE(path);
        const auto before = Snapshot(m_dir.path());
        // The focus goes to the log file here, since the path is what the user has to correct; the
        // other failures leave it unchanged.
        EXPECT_EQ(CompactLog(path), Stop(u8"ログファイルがみつかりません。", Focus::LogFile));
        EXPECT_EQ(Snapshot(m_dir.path()), before);
    }
}

TEST_F(CompactionTest, TemporaryFileCannotBeCreated) {
    WriteFileBytes(m_log, m_before);
    WriteFileBytes(m_backup, "an older log\r\n");
    // The target of a planted link. Opening the temporary name through that link would empty this
    // file, which the snapshot would show.
    WriteFileBytes(m_dir.File("victim.txt"), "not to be emptied");
    struct Case {
        const char* name;
        void (*plant)(const std::string& temp, const std::string& dir);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case.
    // Following the dangling link would create created.txt, and that too would show in the
    // snapshot.
    const Case kCases[] = {
        {"a directory at its name",
         [](const std::string& temp, const std::string&) { fs::create_directory(temp); }},
        {"a symbolic link to another file",
         [](const std::string& temp, const std::string& dir) {
             fs::create_symlink(dir + "/victim.txt", temp);
         }},
        {"a dangling symbolic link",
         [](const std::string& temp, const std::string& dir) {
             fs::create_symlink(dir + "/created.txt", temp);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Removes a link itself and not its target, and a directory because it is empty, so the
        // next case can plant its own entry at the name.
        fs::remove(m_temp);
        c.plant(m_temp, m_dir.path());
        const auto before = Snapshot(m_dir.path());
        EXPECT_EQ(CompactLog(m_log), Stop(u8"テンポラリファイルが作成できません。"));
        EXPECT_EQ(Snapshot(m_dir.path()), before);
    }
}

TEST_F(CompactionTest, TemporaryFileCannotBeCreatedInAReadOnlyDirectory) {
    WriteFileBytes(m_log, m_before);
    // The log and its directory are the user's own, and the directory is read-only.
    GiveToTheChild(m_log);
    GiveToTheChild(m_dir.path());
    const auto before = Snapshot(m_dir.path());
    // The owner may read and enter the directory but not add or rename entries. The log itself
    // stays writable, so the directory alone causes the refusal.
    ASSERT_EQ(chmod(m_dir.path().c_str(), 0500), 0);
    const std::string log = m_log;
    const std::string directory = m_dir.path();
    std::string why;
    // Root is not held back by permission bits, so the compaction has to run as an ordinary user
    // for the mode to matter.
    const int status = RunWithoutRoot(
        [&] {
            // 90 reports that the setup does not hold for this user: the log is out of reach, or
            // the directory can be written to after all. The result of the compaction is 0 or 1,
            // which keeps the two apart.
            if (access(log.c_str(), R_OK | W_OK) != 0 || access(directory.c_str(), W_OK) == 0)
                return 90;
            return CompactLog(log) == Stop(u8"テンポラリファイルが作成できません。") ? 0 : 1;
        },
        &why);
    // The mode is restored before GTEST_SKIP, which returns from the test, so the directory can be
    // cleaned up on that path as well.
    chmod(m_dir.path().c_str(), 0700);
    if (status == -1 || status == 90)
        GTEST_SKIP() << (status == -1 ? why : "the test directory is closed to other users");
    EXPECT_EQ(status, 0) << "the compaction was not refused as one without a temporary file";
    EXPECT_EQ(Snapshot(m_dir.path()), before);
}

TEST_F(CompactionTest, LogCannotBeRenamedOntoABackupThatWillNotGo) {
    WriteFileBytes(m_log, m_before);
    fs::create_directory(m_backup);
    // The file inside shows that the directory at the backup's name is kept with its contents. As
    // the snapshot is taken before the run, it also proves that the temporary file is gone
    // afterwards.
    WriteFileBytes(m_backup + "/keep.txt", "inside");
    const auto before = Snapshot(m_dir.path());
    EXPECT_EQ(CompactLog(m_log), Stop(kFailed));
    EXPECT_EQ(Snapshot(m_dir.path()), before);
}

// With a backup present the swap takes two exchanges. The first puts the new file at the backup's
// name and the old backup at the temporary name; the second exchanges the new file with the log.
// After both, the log is compacted, the backup is the old log, and the older backup waits at the
// temporary name to be removed. A failure at the second has to undo the first.
TEST_F(CompactionTest, TheSwapFailingAtEitherExchangeLeavesEveryFileAsItWas) {
    struct Case {
        const char* name;
        const char* exchanged; // the call that fails: the exchange naming this file
    };
    const Case kCases[] = {
        {"the new file and the old backup cannot change names", "/$DIALTLY.TMP"},
        // They have changed names; the new file and the log cannot, so the backup is put back.
        {"the new file and the log cannot change names", "/Modemlog.BAK"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_log, m_before);
        WriteFileBytes(m_backup, "an older log\r\n");
        // The 0 picks the first matching call, so a later exchange that puts the backup back is
        // let through.
        ScopedFault fault({sys::Op::Exchange, c.exchanged, 0, EACCES});
        EXPECT_EQ(CompactLog(m_log), Stop(kFailed));
        EXPECT_EQ(ReadFileBytes(m_log), m_before);
        EXPECT_EQ(ReadFileBytes(m_backup), "an older log\r\n");
        EXPECT_FALSE(FileExists(m_temp));
    }
}

TEST_F(CompactionTest, AShortCopyNeverReplacesTheLog) {
    // Large enough that reading and writing each take more than one system call.
    std::string log;
    // Of the 145 bytes in m_before 84 are kept, so a log of twice the write buffer yields about
    // 1.16 buffers of output, and the second write that a case below fails really takes place. In
    // the long line the marker starts at byte 206 of its 255-byte piece, so it is not cut and the
    // line has to be copied.
    while (log.size() < 2 * TextStream::kWriteBufferBytes)
        log += m_before;
    // Longer than the scanner's block, with its marker at the end: read twice.
    log += std::string((1 << 20) + 700, 'y') + Conn() + "\r\n";
    WriteFileBytes(m_log, log);
    WriteFileBytes(m_backup, "an older log\r\n");
    struct Case {
        const char* name;
        Fault fault;
    };
    // The last number before the error code counts from 0, so 1 is the second call of that kind. A
    // failed fsync or chmod comes after the bytes are written, but it stops the run just as a
    // short copy does, before the log is touched.
    const Case kCases[] = {
        {"read error on the log", {sys::Op::Read, nullptr, 1, EIO}},
        {"disk full while copying", {sys::Op::Write, nullptr, 0, ENOSPC}},
        {"disk full on the last write", {sys::Op::Write, nullptr, 1, ENOSPC}},
        {"temporary file cannot be made durable", {sys::Op::Fsync, nullptr, 0, EIO}},
        {"its mode cannot be given", {sys::Op::Chmod, nullptr, 0, EPERM}},
        {"a later read error", {sys::Op::Read, nullptr, 4, EIO}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto before = Snapshot(m_dir.path());
        {
            // The fault ends with this block, so the snapshot that follows reads the files without
            // it.
            ScopedFault fault(c.fault);
            EXPECT_EQ(CompactLog(m_log), Stop(kFailed));
        }
        EXPECT_EQ(Snapshot(m_dir.path()), before);
    }
    // The same log compacts once the faults are gone, so the failed runs have left nothing behind
    // that blocks a later one.
    EXPECT_EQ(CompactLog(m_log), Compacted());
}

TEST_F(CompactionTest, RefusesPathsThatAreTheLogItself) {
    struct Case {
        const char* name;
        std::string log;
        void (*prepare)(const std::string& dir);
    };
    const auto none = [](const std::string&) {};
    // In each case the log and one of its derived paths are the same file, so going on would empty
    // the log or make it its own backup. The spelling with "/./", the symbolic link and the hard
    // link have names that differ as text, so comparing strings is not enough to find them.
    const Case kCases[] = {
        {"extension .BAK", m_dir.File("modem.BAK"), none},
        {"named like the temporary file", m_dir.File("$DIALTLY.TMP"), none},
        {"another spelling", m_dir.path() + "/./$DIALTLY.TMP", none},
        {"a link to the backup path", m_dir.File("alias.txt"),
         [](const std::string& dir) { fs::create_symlink("alias.BAK", dir + "/alias.txt"); }},
        {"a hard link at the temporary path", m_dir.File("linked.txt"),
         [](const std::string& dir) {
             fs::create_hard_link(dir + "/linked.txt", dir + "/$DIALTLY.TMP");
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The table's paths lie in the fixture's directory. The part after it, with its leading
        // slash, is moved into a new directory, so that no case finds files of another.
        const std::string log = dir.path() + c.log.substr(m_dir.path().size());
        // For the link case the real file is alias.BAK. It has to be written before prepare makes
        // alias.txt point to it.
        const std::string target = c.log == m_dir.File("alias.txt") ? dir.File("alias.BAK") : log;
        WriteFileBytes(target, m_before);
        c.prepare(dir.path());
        const auto before = Snapshot(dir.path());
        EXPECT_EQ(CompactLog(log), Stop(kFailed));
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

TEST_F(CompactionTest, DerivedPathsHoldAtMost259Bytes) {
    struct Case {
        size_t directoryLength; // with its final "/"
        size_t baseNameLength;
        bool refused;
    };
    // "$DIALTLY.TMP" has 12 bytes, so a directory of 247 gives exactly 259 and one of 248 is
    // refused. With a directory of 50 bytes, a base name of 205 and the 4 of ".BAK" also make 259.
    const Case kCases[] = {
        {247, 1, false}, // the temporary path has 259 bytes
        {248, 1, true},
        {50, 205, false}, // the backup path has 259 bytes
        {50, 206, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.directoryLength << " " << c.baseNameLength);
        TempDir root;
        // The 2 stands for the slashes on both sides of the new name: with a root path of 20
        // bytes, 247 - 20 - 2 leaves 225 letters. The root path has to be shorter than 48 bytes
        // for the cases of 50, since the unsigned subtraction would otherwise wrap or leave no
        // name.
        const std::string directory =
            root.path() + "/" + std::string(c.directoryLength - root.path().size() - 2, 'd') + "/";
        ASSERT_EQ(directory.size(), c.directoryLength);
        fs::create_directory(directory);
        const std::string log = directory + std::string(c.baseNameLength, 'm') + ".txt";
        WriteFileBytes(log, m_before);
        const auto before = Snapshot(root.path());
        if (c.refused) {
            EXPECT_EQ(CompactLog(log), Stop(kFailed));
            EXPECT_EQ(Snapshot(root.path()), before);
        } else {
            EXPECT_EQ(CompactLog(log), Compacted());
            EXPECT_EQ(ReadFileBytes(log), m_after);
        }
    }
}

// What the backup holds that the log lacks: lines a writer appended to the old file after the
// swap, a log rotated or made anew. None of it may go with the backup.
// What the user did to the log between two compactions stays done, and what a writer still
// holding the old file appended to it, now the backup, comes in where the log stood at the swap,
// whatever lines the log holds besides.
TEST_F(CompactionTest, TheBackupsLateBytesAndNothingElseAreCarried) {
    const std::string c1 = Marked("06-10-1998 21:00:00", u8"接続が確立しました。");
    const std::string s1 = Marked("06-10-1998 21:30:00", u8"セッションの統計");
    const std::string c2 = Marked("06-10-1998 22:00:00", u8"接続を確立しました。");
    const std::string s2 = Marked("06-10-1998 22:30:00", u8"ｾｯｼｮﾝの統計");
    const std::string c3 = Marked("06-11-1998 08:00:00", u8"接続が確立しました。");
    const std::string mended = Marked("06-10-1998 21:05:00", u8"接続が確立しました。") +
                               Marked("06-10-1998 21:35:00", u8"セッションの統計");
    const std::string chat = Plain("06-10-1998 21:00:01 - 115200 bps");
    // A value that no log in the table has. Emptying the log is itself an edit to be written, so
    // it needs a different value from leaving the log alone.
    const std::string kAsItIs = "\x01";
    struct Case {
        const char* name;
        std::string log, late;
        std::string edited; // the log as the user leaves it after the first run, or kAsItIs
        std::string after, want;
        bool copiedElsewhere = false; // both files taken elsewhere with cp -a before the second
    };
    // Take the late lines where the log stood. After the first run the log is c1 s1, and the
    // backup grows from c1 s1 to c1 s1 c2 s2. The log then gets c3, and the second run puts c2 s2
    // between s1 and c3. Lines are told apart by place and not by content: a late c1 comes in
    // though the log has one, while a session the user deleted stays out though the backup still
    // has it.
    const Case kCases[] = {
        {"emptied to start afresh", c1 + chat + s1 + c2 + s2, "", "", "", ""},
        {"the last session deleted", c1 + s1 + chat + c2 + s2, "", c1 + s1, "", c1 + s1},
        {"two times mended", chat + c1 + s1, "", mended, "", mended},
        {"another modem's log put at the name", c1 + s1, "", chat + c3, "", c3},
        {"marker lines only come back the same", c1 + s1, "", kAsItIs, "", c1 + s1},
        {"late lines where the log stood", c1 + s1, c2 + s2, kAsItIs, c3, c1 + s1 + c2 + s2 + c3},
        {"a late line, then one the log holds", c1 + s1, c2 + s1, kAsItIs, "", c1 + s1 + c2 + s1},
        {"a late line the log holds already", c1 + s1, c1, kAsItIs, c3, c1 + s1 + c1 + c3},
        {"late lines after the log was emptied", c1 + s1, c2 + s2, "", c3, c2 + s2 + c3},
        {"a late half line after the log was emptied is ended", c1 + s1,
         c2 + "06-11-1998 07:00:00 - " + Conn(), "", c3,
         c2 + "06-11-1998 07:00:00 - " + Conn() + "\r\n" + c3},
        {"late lines, both files copied elsewhere", c1 + s1, c2, kAsItIs, c3, c1 + s1 + c2 + c3,
         true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string log = dir.File("Modemlog.txt"), backup = MakeCompactionPaths(log).backup;
        WriteFileBytes(log, c.log);
        ASSERT_EQ(CompactLog(log), Compacted());
        // A writer that opened the log before the swap still holds this file, which now has the
        // backup's name. Appending by that name reaches the same bytes.
        AppendAsAnotherProcess(backup, c.late);
        if (c.edited != kAsItIs)
            WriteFileBytes(log, c.edited);
        AppendAsAnotherProcess(log, c.after);
        // Read after the edits and appends, since the second run's backup has to be the log as it
        // stands at this point, without the late lines merged in.
        const std::string before = ReadFileBytes(log);
        std::string at = log;
        TempDir elsewhere;
        if (c.copiedElsewhere) {
            // cp -a keeps times and modes, but the copies are new files with inode numbers of
            // their own. Late lines must still be found, so the place of the swap cannot be known
            // by inode alone. The single quotes keep the shell from splitting or expanding the
            // paths.
            const std::string copy =
                "cp -a '" + log + "' '" + backup + "' '" + elsewhere.path() + "'";
            ASSERT_EQ(std::system(copy.c_str()), 0);
            at = elsewhere.File("Modemlog.txt");
        }
        EXPECT_EQ(CompactLog(at), Compacted());
        EXPECT_EQ(ReadFileBytes(at), c.want);
        EXPECT_EQ(ReadFileBytes(MakeCompactionPaths(at).backup), before);
    }
}

TEST_F(CompactionTest, ABackupThatGrowsMeanwhileStays) {
    WriteFileBytes(m_log, m_before);
    // The backup holds the same lines as the log, so it gives the run no reason to stop until it
    // grows.
    WriteFileBytes(m_backup, m_before);
    bool appended = false;
    Outcome outcome;
    {
        // Another process appends to the backup right before the swap.
        FaultPlan plan;
        plan.BeforeEachCall([&](int, const FaultPlan::Call& call) {
            // The flag lets the append happen once. Putting the names back may take another
            // exchange, which would otherwise add a second late line.
            if (call.op == sys::Op::Exchange && !appended) {
                appended = true;
                AppendAsAnotherProcess(m_backup, "late\r\n");
            }
            // Returning 0 lets the system call go ahead; the append is the only thing that is
            // changed.
            return 0;
        });
        outcome = CompactLog(m_log);
    }
    EXPECT_TRUE(appended);
    EXPECT_EQ(outcome, Stop(kFailed));
    EXPECT_EQ(ReadFileBytes(m_log), m_before);
    // The late line has no marker, yet it is kept. The old backup was about to be discarded, and
    // bytes that came after it was read would have gone with it.
    EXPECT_EQ(ReadFileBytes(m_backup), m_before + "late\r\n");
    EXPECT_FALSE(FileExists(m_temp));
}

// A writer that opens the log for each write and is in the middle of a line at the swap: what it
// wrote in the instant before went to the old file, the backup, and the rest of the line to the
// new log. The next compaction puts the line together again, as the writer wrote it.
TEST_F(CompactionTest, ALineWrittenAcrossTheSwapIsWholeAfterTheNextRun) {
    const std::string c2 = Marked("06-11-1998 08:00:00", u8"接続が確立しました。");
    const std::string s2 = Marked("06-11-1998 09:00:00", u8"セッションの統計");
    const std::string c3 = Marked("06-12-1998 10:00:00", u8"接続を確立しました。");
    struct Case {
        const char* name;
        std::string read, late, after, want;
        bool copiedElsewhere = false; // both files taken elsewhere with cp -a before the next run
    };
    // In the first case the run reads "06-11-1998 08:0" as an unfinished last line and carries it
    // over. The middle goes to the old file and the end to the new log, right behind the start.
    // The next run puts the middle back between them, which gives c2. Markers have to be looked
    // for in the joined line, since one may have its halves in two files. In the long case the
    // marker begins at byte 522, 12 bytes into the third piece, so it is found whole.
    const Case kCases[] = {
        {"its start read, its middle late, its end after the swap", "06-11-1998 08:0",
         "0:00 - " + Sjis(u8"接続が"), Sjis(u8"確立しました。") + "\r\n" + c3, c2 + c3},
        {"the old file finishes it and begins the next", "06-11-1998 08:0",
         "0:00 - " + Conn() + "\r\n06-11-1998 09",
         ":00:00 - " + Sjis(u8"セッションの統計") + "\r\n", c2 + s2},
        {"a whole line late for the swap, before the new file's", "", c2, c3, c2 + c3},
        {"marked only once put together", "", "06-11-1998 08:00:00 - " + Sjis(u8"接続が確"),
         Sjis(u8"立しました。") + "\r\n", c2},
        {"its CR late, its LF after the swap", "06-11-1998 08:00:00 - " + Conn(), "\r", "\n" + c3,
         c2 + c3},
        {"longer than a piece, its marker late", "06-11-1998 08:00:00 - " + std::string(300, 'x'),
         std::string(200, 'y') + Conn(), "\r\n" + c3,
         "06-11-1998 08:00:00 - " + std::string(300, 'x') + std::string(200, 'y') + Conn() +
             "\r\n" + c3},
        {"its start read, its middle late, its end after the swap, copied elsewhere",
         "06-11-1998 08:0", "0:00 - " + Sjis(u8"接続が"), Sjis(u8"確立しました。") + "\r\n" + c3,
         c2 + c3, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Without a backup there is nothing to exchange it with, so the swap may begin with a
        // plain rename. The hook below therefore waits for either call.
        fs::remove(m_backup);
        fs::remove(m_log);
        WriteFileBytes(m_log, m_before + c.read);
        bool late = false;
        Outcome first;
        {
            // The writer's bytes that come in the instant before the swap go to the old file.
            FaultPlan plan;
            plan.BeforeEachCall([&](int, const FaultPlan::Call& call) {
                if (!late && (call.op == sys::Op::Exchange || call.op == sys::Op::Rename)) {
                    late = true;
                    // By its name the log is still the old file here. What is added now has not
                    // been read by the run and stays behind in the backup.
                    AppendAsAnotherProcess(m_log, c.late);
                }
                return 0;
            });
            first = CompactLog(m_log);
        }
        // If the hook had not run, the late bytes would be missing and the rest of the case would
        // test something else.
        ASSERT_TRUE(late);
        // Growth of the log at this moment is no failure, unlike growth of the old backup. The old
        // log lives on as the backup, so the late bytes are still there for the next run.
        EXPECT_EQ(first, Compacted());
        AppendAsAnotherProcess(m_log, c.after);
        std::string at = m_log;
        TempDir elsewhere;
        if (c.copiedElsewhere) {
            const std::string copy =
                "cp -a '" + m_log + "' '" + m_backup + "' '" + elsewhere.path() + "'";
            ASSERT_EQ(std::system(copy.c_str()), 0);
            at = elsewhere.File("Modemlog.txt");
        }
        EXPECT_EQ(CompactLog(at), Compacted());
        EXPECT_EQ(ReadFileBytes(at), m_after + c.want);
    }
}

TEST_F(CompactionTest, ALeftoverThatHoldsLinesTheLogLacksIsLeftAlone) {
    WriteFileBytes(m_log, m_before);
    // This marker line is not in the log, so the temporary file may be the last place that holds
    // it. The run stops with the answer for a temporary file that cannot be created and leaves it
    // there.
    WriteFileBytes(m_temp, Marked("06-09-1998 10:00:00", u8"接続が確立しました。"));
    const auto before = Snapshot(m_dir.path());
    EXPECT_EQ(CompactLog(m_log), Stop(u8"テンポラリファイルが作成できません。"));
    EXPECT_EQ(Snapshot(m_dir.path()), before);
}

// Two compactions of logs that share a directory would share the temporary name.
TEST_F(CompactionTest, ARunInTheSameDirectoryKeepsAnotherOff) {
    WriteFileBytes(m_log, m_before);
    // This descriptor serves only to see whether the child has its lock. flock ties a lock to the
    // open file description, so the child needs an open of its own; on the inherited one it would
    // share a lock with the parent.
    const int directory = open(m_dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // A lock of its own, on an open of its own, as another run's is.
        const int own = open(m_dir.path().c_str(), O_RDONLY | O_DIRECTORY);
        flock(own, LOCK_EX);
        // Holds the lock until the parent kills the child, and the end of the process releases it.
        pause();
        _exit(0);
    }
    // The child's lock is there once a try of our own fails.
    while (flock(directory, LOCK_EX | LOCK_NB) == 0)
        flock(directory, LOCK_UN);
    const auto before = Snapshot(m_dir.path());
    // The holder lets go only after this call returns, so the compaction must refuse at once. One
    // that waited for the lock would hang the test.
    const Outcome outcome = CompactLog(m_log);
    // The child is ended and reaped before the results are checked, so it does not outlive the
    // test.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(directory);
    EXPECT_EQ(outcome, Stop(u8"テンポラリファイルが作成できません。"));
    EXPECT_EQ(Snapshot(m_dir.path()), before);
}

TEST_F(CompactionTest, ALogRotatedBeforeTheSwapIsNotReplaced) {
    WriteFileBytes(m_log, m_before);
    WriteFileBytes(m_backup, "an older log\r\n");
    const std::string rotated = m_dir.File("Modemlog.1");
    Outcome outcome;
    {
        // Right before the exchange, as logrotate would: the log moved aside and a new one begun.
        FaultPlan plan;
        bool rotatedOnce = false;
        plan.BeforeEachCall([&](int, const FaultPlan::Call& call) {
            // Acts at the first exchange only. A second turn would move the fresh log over the
            // rotated one and lose the lines that the test looks for there.
            if (call.op == sys::Op::Exchange && !rotatedOnce) {
                rotatedOnce = true;
                std::rename(m_log.c_str(), rotated.c_str());
                WriteFileBytes(m_log, "fresh\r\n");
            }
            return 0;
        });
        outcome = CompactLog(m_log);
    }
    // The name now belongs to a file the run has not read. Had the swap gone through, the new log
    // would be a copy of the rotated one and the fresh lines would have ended up in the backup.
    // The older backup has to be back at its name as well.
    EXPECT_EQ(outcome, Stop(kFailed));
    EXPECT_EQ(ReadFileBytes(m_log), "fresh\r\n");
    EXPECT_EQ(ReadFileBytes(rotated), m_before);
    EXPECT_EQ(ReadFileBytes(m_backup), "an older log\r\n");
    EXPECT_FALSE(FileExists(m_temp));
}

} // namespace
