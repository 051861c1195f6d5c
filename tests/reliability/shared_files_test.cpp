// What other processes, links and permissions do to the files of a compaction or a settings save:
// a modem driver appending to the log, a second instance, planted names, another user. Every
// outsider here is real: a child process, a real link, a real owner and mode.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "log_driver.h"
#include "modemlog/calculate.h"
#include "modemlog/compaction.h"
#include "platform/private_profile.h"
#include "settings/settings.h"
#include "shared_settings.h"
#include "support/fault_plan.h"
#include "support/sjis.h"
#include "support/temp_dir.h"
#include "tests/reference/reference.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

Outcome Stop(const char8_t* utf8) {
    return Outcome{Sjis(utf8), MB_ICONSTOP, Focus::Unchanged, false};
}
const Outcome kFailed = Stop(u8"圧縮処理に失敗しました。");
const Outcome kNoTemporary = Stop(u8"テンポラリファイルが作成できません。");

Outcome Compacted() {
    return Outcome{Sjis(u8"ログファイルを圧縮しました。"), MB_ICONINFORMATION, Focus::Unchanged,
                   true};
}

std::string PlainLine(int number) {
    return "06-10-1998 21:00:01 - " + std::to_string(number) + " " + Sjis(u8"モデムを初期化") +
           "\r\n";
}

class SharedLog : public testing::Test {
protected:
    void SetUp() override {
        m_log = m_dir.File("Modemlog.txt");
        m_backup = MakeCompactionPaths(m_log).backup;
        m_temp = MakeCompactionPaths(m_log).temporary;
        for (int i = 0; i < 2000; ++i)
            m_original += PlainLine(i) + (i % 50 == 0 ? MarkerLine(-1).substr(0, 22) +
                                                            Sjis(u8"セッションの統計") + "\r\n"
                                                      : "");
        WriteFileBytes(m_log, m_original);
    }

    TempDir m_dir;
    std::string m_log, m_backup, m_temp, m_original;
};

struct Figures {
    int runs = 0, successes = 0, appended = 0, lost = 0, falseSuccesses = 0;
};

void Print(const char* what, const Figures& f) {
    std::printf("%s: %d runs (%d succeeded) / %d lines appended / %d lines lost / %d failures "
                "reported as success\n",
                what, f.runs, f.successes, f.appended, f.lost, f.falseSuccesses);
}

// Every line the writer finished is in the log or the backup.

// The lines in file order, each once, as the writer numbered them.

// A writer that keeps the log open goes on appending to the old file after the swap, the backup:
// the next compaction, once it has let go, carries those lines into the log.
// A writer that holds the log would go on in the backup after the swap: the log is left as it is
// while one does, and compacted once it has let go, losing nothing.
TEST_F(SharedLog, ALogThatAWriterKeepsOpenIsNotSwappedAway) {
    const std::string olderBackup = "an older backup\r\n";
    WriteFileBytes(m_backup, olderBackup);
    Figures f;
    {
        Driver writer(m_log, Driver::Style::KeepsTheFileOpen, 200us);
        ASSERT_TRUE(writer.WaitFor(10));
        struct stat before, after;
        ASSERT_EQ(stat(m_log.c_str(), &before), 0);
        const Outcome outcome = CompactLog(m_log);
        ++f.runs;
        f.successes += outcome.succeeded;
        EXPECT_EQ(outcome, kFailed);
        ASSERT_EQ(stat(m_log.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the log was swapped away from its writer";
        EXPECT_EQ(ReadFileBytes(m_backup), olderBackup);
        EXPECT_FALSE(FileExists(m_temp));
        ASSERT_TRUE(writer.WaitFor(writer.done() + 20));
        writer.Stop();
        f.appended = writer.done();
    }
    EXPECT_EQ(CompactLog(m_log), Compacted());
    ++f.runs;
    EXPECT_EQ(ReadDriverLines(ReadFileBytes(m_log)).whole, AllLines(f.appended));
    f.lost = LostLines({m_log, m_backup}, f.appended);
    EXPECT_EQ(f.lost, 0);
    Print("writer keeping the log open", f);
}

// Nothing of ours is written to the log once it is at the log's name: a writer may be halfway
// through a line there, and a line of ours would land between its two parts.
TEST_F(SharedLog, AWriterThatOpensTheLogForEachLineLosesNoLineOverManyCompactions) {
    struct Case {
        const char* name;
        Driver::Style style;
    };
    const Case kCases[] = {
        {"writer opening the log for each line", Driver::Style::OpensForEachLine},
        {"writer opening the log for each line, written in two parts",
         Driver::Style::WritesHalfLines},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(m_log, m_original);
        fs::remove(m_backup);
        Driver writer(m_log, c.style, 20us);
        Figures f;
        for (int run = 0; run < 30; ++run) {
            ASSERT_TRUE(writer.WaitFor(writer.done() + 50));
            const int before = writer.done();
            const Outcome outcome = CompactLog(m_log);
            const int done = writer.done();
            ++f.runs;
            ASSERT_TRUE(FileExists(m_log)) << "the log path was left without a file";
            const std::vector<int> inLog = ReadDriverLines(Contents(m_log)).whole;
            const std::set<int> kept(inLog.begin(), inLog.end());
            if (outcome.succeeded) {
                ++f.successes;
                // Every line finished before the command began is in the compacted log; those
                // that went to the old file in the instant of the swap are in the backup, which
                // the next compaction carries over.
                bool complete = true;
                for (int n = 0; n < before && complete; ++n)
                    complete = kept.count(n) > 0;
                f.falseSuccesses += !complete;
            } else {
                EXPECT_EQ(outcome, kFailed);
            }
            EXPECT_EQ(LostLines({m_log, m_backup}, done), 0);
        }
        writer.Stop();
        f.appended = writer.done();
        f.lost = LostLines({m_log, m_backup}, writer.done());
        // The lines are in the log in the order they were written, once each; of a line whose
        // second half went to the old file, the first half also stays in the log.
        CompactLog(m_log);
        std::vector<int> inLog = ReadDriverLines(ReadFileBytes(m_log)).whole;
        if (c.style == Driver::Style::WritesHalfLines) {
            std::vector<int> firsts;
            for (const int n : inLog) {
                if (firsts.empty() || n > firsts.back())
                    firsts.push_back(n);
            }
            inLog = firsts;
        }
        EXPECT_EQ(inLog, AllLines(writer.done()));
        EXPECT_EQ(f.lost, 0);
        EXPECT_EQ(f.falseSuccesses, 0);
        EXPECT_GT(f.successes, 0) << "no compaction could be had beside the writer";
        EXPECT_EQ(writer.failures(), 0);
        Print(c.name, f);
    }
}

// Runs CompactLog in `count` children that start together; their outcomes, as exit codes: 0 done,
// 1 kept off the temporary file by the other, 2 anything else.
std::vector<int> CompactTogether(const std::string& log, int count) {
    int go[2];
    EXPECT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    std::fflush(nullptr);
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(go[1]);
            char c;
            (void)!read(go[0], &c, 1);
            const Outcome outcome = CompactLog(log);
            _exit(outcome.succeeded ? 0 : outcome == kNoTemporary ? 1 : 2);
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]); // every child reads end of file at once
    std::vector<int> codes;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
    }
    return codes;
}

TEST_F(SharedLog, TwoCompactionsAtOnceNeverInterleave) {
    // Large enough that the second one nearly always starts while the first is still reading;
    // on a busy machine it may start only after the first has ended, which is no overlap either.
    std::string big;
    for (int i = 0; i < 200; ++i)
        big += m_original;
    std::string compacted;
    WriteFileBytes(m_log, big);
    ASSERT_TRUE(ReferenceCompaction(m_log, &compacted));
    Figures f;
    int overlapping = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriteFileBytes(m_log, big);
        fs::remove(m_backup);
        const std::vector<int> codes = CompactTogether(m_log, 2);
        ++f.runs;
        const int done = (codes[0] == 0) + (codes[1] == 0);
        const int failed = (codes[0] == 1) + (codes[1] == 1);
        f.successes += done;
        EXPECT_EQ(done + failed, 2) << "a message that is none of the command's";
        EXPECT_GE(done, 1);
        EXPECT_EQ(Contents(m_log), compacted);
        if (done == 1) {
            ++overlapping;
            EXPECT_EQ(Contents(m_backup), big) << "the original is kept nowhere";
        } else {
            // One after the other: the second backed up the first one's result.
            EXPECT_EQ(Contents(m_backup), compacted);
        }
        EXPECT_FALSE(FileExists(m_temp));
    }
    EXPECT_GT(overlapping, 0) << "the two never ran at the same time";
    std::printf("two compactions at once: %d rounds, %d overlapping, %d successes, the original "
                "always kept\n",
                f.runs, overlapping, f.successes);
}

struct PlantCase {
    const char* name;
    std::function<bool(const std::string& dir)> plant; // false: cannot be had here
    Outcome want;
};

TEST_F(SharedLog, TheTemporaryFileIsAlwaysANewFileOfOurOwn) {
    const std::string victim = m_dir.File("victim.txt");
    const PlantCase kCases[] = {
        {"a hard link to another file",
         [&](const std::string& dir) {
             fs::create_hard_link(victim, dir + "/$DIALTLY.TMP");
             return true;
         },
         kNoTemporary},
        {"a FIFO",
         [&](const std::string& dir) { return mkfifo((dir + "/$DIALTLY.TMP").c_str(), 0666) == 0; },
         kNoTemporary},
        {"another user's file in a sticky directory",
         [&](const std::string& dir) {
             WriteFileBytes(dir + "/$DIALTLY.TMP", "theirs\r\n");
             chmod(dir.c_str(), 01777);
             return geteuid() == 0 && chown((dir + "/$DIALTLY.TMP").c_str(), kNobody, kNobody) == 0;
         },
         kNoTemporary},
    };
    std::string notHad;
    for (const PlantCase& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_temp);
        WriteFileBytes(victim, "not to be touched\r\n");
        if (!c.plant(m_dir.path())) {
            notHad += std::string(notHad.empty() ? "" : ", ") + c.name;
            continue;
        }
        EXPECT_EQ(CompactLog(m_log), c.want);
        EXPECT_EQ(ReadFileBytes(m_log), m_original);
        EXPECT_EQ(ReadFileBytes(victim), "not to be touched\r\n");
        EXPECT_FALSE(FileExists(m_backup));
        if (fs::is_regular_file(m_temp)) {
            const std::string left = ReadFileBytes(m_temp);
            EXPECT_TRUE(left == "not to be touched\r\n" || left == "theirs\r\n")
                << "the planted file was written to";
        }
    }
    if (!notHad.empty())
        GTEST_SKIP() << "cannot be had here: " << notHad;
}

std::string TotalOf(const std::string& log) {
    return Calculate(log, "1998", "6", DefaultPeriodRules()).text;
}

TEST_F(SharedLog, ALogReachedThroughASymbolicLinkIsCompactedWhereItLies) {
    // The target's directory has a name that plain Shift_JIS cannot carry.
    std::string compacted;
    ASSERT_TRUE(ReferenceCompaction(m_log, &compacted));
    const std::string real = m_dir.File("ログ〜é/modem.log");
    fs::create_directory(m_dir.File("ログ〜é"));
    fs::rename(m_log, real);
    fs::create_symlink("ログ〜é/modem.log", m_log);

    EXPECT_TRUE(CompactLog(m_log).succeeded);
    EXPECT_TRUE(fs::is_symlink(m_log));
    EXPECT_EQ(fs::read_symlink(m_log), "ログ〜é/modem.log");
    EXPECT_EQ(ReadFileBytes(real), compacted);
    EXPECT_EQ(ReadFileBytes(m_dir.File("ログ〜é/modem.BAK")), m_original);
    fs::copy_file(real, m_dir.File("copy.txt"));
    EXPECT_EQ(TotalOf(m_log), TotalOf(m_dir.File("copy.txt")));
    EXPECT_FALSE(FileExists(m_dir.File("ログ〜é/$DIALTLY.TMP")));
}

TEST_F(SharedLog, ALogWithASecondHardLinkIsLeftAsItWas) {
    const std::string other = m_dir.File("other-name.txt");
    fs::create_hard_link(m_log, other);
    EXPECT_EQ(CompactLog(m_log), kFailed);
    EXPECT_EQ(ReadFileBytes(m_log), m_original);
    EXPECT_EQ(fs::hard_link_count(m_log), 2u);
    EXPECT_FALSE(FileExists(m_backup));
    EXPECT_FALSE(FileExists(m_temp));
}

TEST_F(SharedLog, TheNewLogKeepsTheOldOnesModeOwnerAndGroup) {
    struct Case {
        const char* name;
        mode_t mode;
        bool otherOwner; // as root: the log belongs to another user, as the driver's does
    };
    const Case kCases[] = {
        {"private", 0600, false},
        {"shared with its group", 0660, false},
        {"another user's, shared with its group", 0664, true},
    };
    std::string needRoot;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.otherOwner && geteuid() != 0) {
            needRoot += std::string(needRoot.empty() ? "" : ", ") + c.name;
            continue;
        }
        WriteFileBytes(m_log, m_original);
        fs::remove(m_backup);
        chmod(m_log.c_str(), c.mode);
        if (c.otherOwner) {
            ASSERT_EQ(chown(m_log.c_str(), kNobody, kNobody), 0);
        }
        struct stat before;
        ASSERT_EQ(stat(m_log.c_str(), &before), 0);
        ASSERT_TRUE(CompactLog(m_log).succeeded);
        struct stat after;
        ASSERT_EQ(stat(m_log.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_uid, before.st_uid);
    }
    if (!needRoot.empty())
        GTEST_SKIP() << "needs root: " << needRoot;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A power cut cannot be had in a test; the order of the calls shows what one would find.
TEST_F(SharedLog, TheNewLogIsOnDiskBeforeItReplacesTheOldOne) {
    std::vector<FaultPlan::Call> calls;
    {
        FaultPlan recording;
        ASSERT_TRUE(CompactLog(m_log).succeeded);
        calls = recording.calls();
    }
    int lastWrite = 0, syncAfterWrites = 0, swap = 0, directorySync = 0;
    for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
        const FaultPlan::Call& call = calls[i];
        if (call.op == sys::Op::Write)
            lastWrite = i;
        if (call.op == sys::Op::Fsync && !swap && lastWrite && i > lastWrite)
            syncAfterWrites = i;
        if (call.op == sys::Op::Rename && EndsWith(call.path, "/$DIALTLY.TMP"))
            swap = i;
        if (call.op == sys::Op::Fsync && swap && i > swap && calls[i - 1].op == sys::Op::Open &&
            calls[i - 1].path == m_dir.path())
            directorySync = i;
    }
    EXPECT_GT(syncAfterWrites, lastWrite) << "the new log is not made durable";
    EXPECT_GT(swap, syncAfterWrites);
    EXPECT_GT(directorySync, swap) << "the swap itself is not made durable";
}

// Runs `work` in a child whose files may not grow past `limit` bytes, with the signal that
// limit sends left as it is; the exit status, or 200 + the signal that ended it.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN); // as the program's start has it
        const rlimit rl{limit, limit};
        _exit(setrlimit(RLIMIT_FSIZE, &rl) == 0 ? work() : 100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

TEST_F(SharedLog, ALongLineWithoutMarkerTakesNoDiskSpace) {
    // Sixteen megabytes without a marker between marker lines; the limit leaves room for the
    // result and little more.
    const std::string log = m_original + std::string(16 << 20, 'z') + "\r\n" + m_original;
    WriteFileBytes(m_log, log);
    std::string compacted;
    ASSERT_TRUE(ReferenceCompaction(m_log, &compacted));
    const int status = WithFileSizeLimit(compacted.size() + (2 << 20),
                                         [&] { return CompactLog(m_log).succeeded ? 0 : 1; });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFileBytes(m_log), compacted);
    EXPECT_EQ(ReadFileBytes(m_backup), log);
}

TEST_F(SharedLog, AFileSizeLimitIsAWriteErrorLikeAnyOther) {
    std::string compacted;
    ASSERT_TRUE(ReferenceCompaction(m_log, &compacted));
    const int status = WithFileSizeLimit(compacted.size() / 2,
                                         [&] { return CompactLog(m_log) == kFailed ? 0 : 1; });
    EXPECT_EQ(status, 0) << (status > 200 ? "killed by a signal" : "not the failure's message");
    EXPECT_EQ(ReadFileBytes(m_log), m_original);
    EXPECT_FALSE(FileExists(m_temp));
    EXPECT_FALSE(FileExists(m_backup));
}

// A Windows partition is a real home for this log; exFAT, mounted through FUSE as desktops do,
// has no hard links and cannot refuse to replace in a rename.
TEST_F(SharedLog, WithoutHardLinksTheLogIsMovedAsideAndBack) {
    if (geteuid() != 0 || std::system("command -v mkfs.exfat mount.exfat-fuse >/dev/null") != 0)
        GTEST_SKIP() << "needs root, mkfs.exfat and mount.exfat-fuse to mount an exFAT image";
    const std::string image = m_dir.File("exfat.img"), mountPoint = m_dir.File("exfat");
    fs::create_directory(mountPoint);
    WriteFileBytes(image, "");
    ASSERT_EQ(truncate(image.c_str(), 16 << 20), 0);
    ASSERT_EQ(std::system(("mkfs.exfat '" + image + "' >/dev/null").c_str()), 0);
    std::string compacted;
    ASSERT_TRUE(ReferenceCompaction(m_log, &compacted));
    char device[64] = "";
    if (FILE* losetup = popen(("losetup -f --show '" + image + "' 2>/dev/null").c_str(), "r")) {
        if (!std::fgets(device, sizeof device, losetup))
            device[0] = '\0';
        pclose(losetup);
    }
    device[std::strcspn(device, "\n")] = '\0';
    if (!device[0])
        GTEST_SKIP() << "no loop device can be had here";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A mount namespace of the child's own, so the mount goes when the child does.
        const std::string mountIt =
            "mount.exfat-fuse '" + std::string(device) + "' '" + mountPoint + "' >/dev/null 2>&1";
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            std::system(mountIt.c_str()) != 0)
            _exit(10);
        const std::string log = mountPoint + "/Modemlog.txt";
        WriteFileBytes(log, m_original);
        WriteFileBytes(mountPoint + "/Modemlog.BAK", "an older backup\r\n");
        const bool done = CompactLog(log).succeeded;
        const bool right = ReadFileBytes(log) == compacted &&
                           ReadFileBytes(mountPoint + "/Modemlog.BAK") == m_original &&
                           !FileExists(mountPoint + "/$DIALTLY.TMP");
        (void)!std::system(("umount '" + mountPoint + "'").c_str());
        _exit(!done ? 1 : !right ? 2 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    (void)!std::system(("losetup -d '" + std::string(device) + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 10)
        GTEST_SKIP() << "no FUSE mount can be had here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: failure reported, 2: the files are wrong";
}

Settings Instance(const char* logFile, const char* savedLogFile, int rule, const char* day) {
    Settings s;
    s.logFile = logFile;
    s.savedLogFile = savedLogFile;
    s.rules = PeriodRules{rule, rule, day, rule, rule, day};
    return s;
}

TEST_F(SharedSettings, TwoInstancesEndingTogetherEachSaveWhole) {
    // One instance changed the log path; the other did not, so it does not write it.
    const Settings a = Instance("/logs/a.txt", "/logs/old.txt", 0, "10");
    const Settings b = Instance("/logs/old.txt", "/logs/old.txt", 2, "20");
    int lostPaths = 0, mixed = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(SaveSettings("DIALTLY", Instance("/logs/old.txt", "", 1, "1")));
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        std::fflush(nullptr);
        for (const Settings* s : {&a, &b}) {
            const pid_t child = fork();
            if (child == 0) {
                close(go[1]);
                char c;
                (void)!read(go[0], &c, 1);
                _exit(SaveSettings("DIALTLY", *s) ? 0 : 1);
            }
            children.push_back(child);
        }
        close(go[0]);
        close(go[1]);
        for (const pid_t child : children) {
            int status = -1;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save was refused";
        }
        const Settings loaded = LoadSettings("DIALTLY");
        lostPaths += loaded.logFile != "/logs/a.txt";
        EXPECT_EQ(loaded.logFile, "/logs/a.txt");
        const bool allA = loaded.rules == a.rules, allB = loaded.rules == b.rules;
        mixed += !allA && !allB;
        EXPECT_TRUE(allA || allB) << "the rules are a mix of both instances'";
    }
    std::printf("two instances saving at once: 16 rounds, %d lost the changed log path, %d mixed "
                "the rules\n",
                lostPaths, mixed);
}

TEST_F(SharedSettings, ASaveClearsTheTemporaryFilesOfKilledSavesOfOurs) {
    ASSERT_TRUE(SaveSettings("DIALTLY", Instance("/logs/a.txt", "", 1, "")));
    const std::string dir = m_dir.File("dialtally");
    WriteFileBytes(dir + "/.DIALTLY.INI.tmp123456", "[DIALTLY]\r\nLogFile=/logs/half");
    WriteFileBytes(dir + "/.DIALTLY.INI.tmp7", "");
    WriteFileBytes(dir + "/.DIALTLY.INI.tmpx", "not one of ours");
    WriteFileBytes(dir + "/notes.txt", "the user's");
    const bool root = geteuid() == 0;
    if (root) {
        WriteFileBytes(dir + "/.DIALTLY.INI.tmp42", "another user's");
        ASSERT_EQ(chown((dir + "/.DIALTLY.INI.tmp42").c_str(), kNobody, kNobody), 0);
    }
    EXPECT_TRUE(SaveSettings("DIALTLY", Instance("/logs/b.txt", "/logs/a.txt", 1, "")));
    EXPECT_FALSE(FileExists(dir + "/.DIALTLY.INI.tmp123456"));
    EXPECT_FALSE(FileExists(dir + "/.DIALTLY.INI.tmp7"));
    EXPECT_TRUE(FileExists(dir + "/.DIALTLY.INI.tmpx"));
    EXPECT_TRUE(FileExists(dir + "/notes.txt"));
    if (root) {
        EXPECT_TRUE(FileExists(dir + "/.DIALTLY.INI.tmp42"));
    }
    EXPECT_EQ(LoadSettings("DIALTLY").logFile, "/logs/b.txt");
}

} // namespace
