/*
 * Checks that LogSizeText gives a file's length in whole kilobytes, rounded up, and dashes for a
 * path it can't open.
 */
#include "modemlog/log_size.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(LogSizeText, RoundsUpToKilobytes) {
    TempDir dir;
    struct Case {
        int64_t length;
        const char* want;
    };
    // Lengths stand on both sides of a kilobyte edge and of 2^31, where a signed 32-bit length
    // would overflow.
    const Case kCases[] = {
        {0, "0KB"},
        {1, "1KB"},
        {1023, "1KB"},
        {1024, "1KB"},
        {1025, "2KB"},
        {10240, "10KB"},
        {int64_t{2147483647}, "2097152KB"},
        {int64_t{2147483648}, "2097152KB"},
        {int64_t{3} << 30, "3145728KB"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        const std::string path = dir.File("Modemlog.txt");
        // truncate creates no file, so one must exist first.
        WriteFileBytes(path, "");
        // Sparse, so that lengths past 32 bits cost no disk space.
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.length)), 0);
        EXPECT_EQ(LogSizeText(path), c.want);
    }
}

TEST(LogSizeText, CountsTheBytesOnDisk) {
    TempDir dir;
    std::string log;
    for (int i = 0; i < 512; ++i)
        log += "a\r\n";
    WriteFileBytes(dir.File("Modemlog.txt"), log);
    // 512 lines of 3 bytes make 1536, hence 2KB; counting CR LF as one byte would give 1024 and
    // 1KB.
    EXPECT_EQ(LogSizeText(dir.File("Modemlog.txt")), "2KB");
}

TEST(LogSizeText, DashesWhenTheLogCannotBeOpened) {
    TempDir dir;
    // dir.path() does exist, but a directory must give dashes too.
    const std::string kCases[] = {"", "   ", dir.File("missing.txt"), dir.path(),
                                  dir.File("missing/Modemlog.txt")};
    for (const std::string& path : kCases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(LogSizeText(path), "---");
    }
}

} // namespace
