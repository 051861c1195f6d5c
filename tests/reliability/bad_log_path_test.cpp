// Log paths that name no readable regular file. Calculate, compaction and the size readout must
// each treat them as a log that cannot be opened, touch nothing on disk, and never block: a FIFO
// or a device is refused when opened, not read.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "modemlog/calculate.h"
#include "modemlog/compaction.h"
#include "modemlog/log_size.h"
#include "period/period_rules.h"
#include "support/sjis.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

const std::string kLog = "06-10-1998 21:00:00 - " + Sjis(u8"接続が確立しました。") + "\r\n" +
                         "06-10-1998 22:00:00 - " + Sjis(u8"セッションの統計") + "\r\n";

Outcome NotFound() {
    return Outcome{Sjis(u8"ログファイルがみつかりません。"), MB_ICONSTOP, Focus::LogFile, false};
}

Outcome CalculateJune1998(const std::string& path) {
    return Calculate(path, "1998", "6", DefaultPeriodRules());
}

// Every entry below a directory with its kind and size, to show that nothing was touched.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        std::string& entry = entries[e.path().lexically_relative(root).string()];
        const fs::file_type type = e.symlink_status().type();
        if (type == fs::file_type::symlink)
            entry = "link " + fs::read_symlink(e.path()).string();
        else if (type == fs::file_type::regular)
            entry = ReadFileBytes(e.path().string());
        else
            entry = "other";
    }
    return entries;
}

// Runs the test from inside its directory, so that relative paths land there too.
class BadLogPath : public testing::Test {
protected:
    void SetUp() override {
        m_cwd = fs::current_path();
        fs::current_path(m_dir.path());
    }
    void TearDown() override { fs::current_path(m_cwd); }

    TempDir m_dir;
    fs::path m_cwd;
};

TEST_F(BadLogPath, NoRegularFileToRead) {
    ASSERT_EQ(mkdir(m_dir.File("a directory").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(m_dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("nowhere", m_dir.File("dangling").c_str()), 0);
    ASSERT_EQ(symlink("loop", m_dir.File("loop").c_str()), 0);
    const std::string tooLongName(300, 'n');

    struct Case {
        const char* name;
        std::string path;
        Outcome calculated;
    };
    const Case kCases[] = {
        {"empty",
         "",
         {Sjis(u8"ログファイルを指定してください。"), MB_ICONEXCLAMATION, Focus::LogFile, false}},
        {"blanks", "   ", NotFound()},
        {"a directory", m_dir.File("a directory"), NotFound()},
        {"a directory, relative", "a directory", NotFound()},
        {"a FIFO without writer", m_dir.File("fifo"), NotFound()},
        {"a device that never ends", "/dev/zero", NotFound()},
        {"a device that is always empty", "/dev/null", NotFound()},
        {"a dangling symlink", m_dir.File("dangling"), NotFound()},
        {"a symlink loop", m_dir.File("loop"), NotFound()},
        {"bytes that are no Shift_JIS character", m_dir.path() + "/bad\x85\x40.txt", NotFound()},
        {"a lead byte without its second byte", m_dir.path() + "/bad\x81", NotFound()},
        {"a NUL byte", m_dir.path() + std::string("/log\0.txt", 9), NotFound()},
        {"a file name of 300 bytes", m_dir.File(tooLongName), NotFound()},
    };
    const auto before = Snapshot(m_dir.path());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CalculateJune1998(c.path), c.calculated);
        EXPECT_EQ(CompactLog(c.path), NotFound());
        EXPECT_EQ(LogSizeText(c.path), "---");
        EXPECT_EQ(Snapshot(m_dir.path()), before);
    }
    EXPECT_FALSE(FileExists("/dev/$DIALTLY.TMP"));
}

TEST_F(BadLogPath, FileWithoutReadPermission) {
    WriteFileBytes(m_dir.File("Modemlog.txt"), kLog);
    ASSERT_EQ(chmod(m_dir.File("Modemlog.txt").c_str(), 0200), 0);
    OpenToEveryone(m_dir.path());
    const std::string log = m_dir.File("Modemlog.txt");
    const std::string directory = m_dir.path();
    std::string why;
    const int status = RunWithoutRoot(
        [&] {
            if (access(directory.c_str(), W_OK | X_OK) != 0)
                return 90; // the directory cannot be reached at all
            const bool allRefused = CalculateJune1998(log) == NotFound() &&
                                    CompactLog(log) == NotFound() && LogSizeText(log) == "---";
            return allRefused ? 0 : 1;
        },
        &why);
    if (status == -1 || status == 90)
        GTEST_SKIP() << (status == -1 ? why : "the test directory is closed to other users");
    EXPECT_EQ(status, 0) << "an unreadable log was not reported as one that cannot be opened";
    EXPECT_EQ(ReadFileBytes(log), kLog);
    EXPECT_FALSE(FileExists(m_dir.File("$DIALTLY.TMP")));
    EXPECT_FALSE(FileExists(m_dir.File("Modemlog.BAK")));
}

TEST_F(BadLogPath, PathOf300BytesThroughDirectories) {
    // Each directory name is well within the limit of one name; together they pass 259 bytes.
    std::string path = m_dir.path();
    while (path.size() < 300 - 13)
        path += "/" + std::string(40, 'd');
    fs::create_directories(path);
    const std::string log = path + "/Modemlog.txt";
    WriteFileBytes(log, kLog);
    ASSERT_GE(log.size(), 300u);

    EXPECT_EQ(CalculateJune1998(log).text, TotalText(3600));
    EXPECT_EQ(LogSizeText(log), "1KB");
    // The temporary and backup paths cannot be held in 259 bytes: the swap is refused outright.
    EXPECT_EQ(CompactLog(log),
              (Outcome{Sjis(u8"圧縮処理に失敗しました。"), MB_ICONSTOP, Focus::Unchanged, false}));
    EXPECT_EQ(ReadFileBytes(log), kLog);
    EXPECT_FALSE(FileExists(path + "/$DIALTLY.TMP"));
    EXPECT_FALSE(FileExists(path + "/Modemlog.BAK"));
}

} // namespace
