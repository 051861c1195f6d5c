#include "platform/mapped_window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/child_process.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace {

// The window's bytes [at, at + size) copied to `to` in one guarded read.
bool GuardedCopy(const MappedWindow& window, size_t at, size_t size, char* to) {
    struct Copy {
        const char* from;
        size_t size;
        char* to;
    } copy{window.begin() + at, size, to};
    return GuardedRead(
        window,
        [](void* context) {
            const Copy& c = *static_cast<const Copy*>(context);
            std::memcpy(c.to, c.from, c.size);
        },
        &copy);
}

class MappedWindowTest : public testing::Test {
protected:
    void SetUp() override {
        for (size_t i = 0; m_bytes.size() < 5 * 4096 + 123; ++i)
            m_bytes += "line " + std::to_string(i) + "\r\n";
        WriteFileBytes(m_path, m_bytes);
        m_fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(m_fd, 0);
    }
    void TearDown() override { close(m_fd); }

    // Cut short by another program, as a log rotation or an editor's save in place does it.
    void CutTo(size_t size) {
        const ChildResult cut =
            RunChild({"/usr/bin/truncate", "-s", std::to_string(size), m_path}, {});
        ASSERT_EQ(cut.status, 0) << cut.err;
    }

    TempDir m_dir;
    const std::string m_path = m_dir.File("log.txt");
    std::string m_bytes;
    int m_fd = -1;
};

// Offsets about the large pages too, from whose start a mapping is made.
TEST_F(MappedWindowTest, HoldsTheFilesBytesFromAnyOffset) {
    const size_t large = size_t(kMappingAlignment);
    std::string bytes;
    for (size_t i = 0; bytes.size() < 2 * large + 4096; ++i)
        bytes += "line " + std::to_string(i) + "\r\n";
    const std::string path = m_dir.File("large.txt");
    WriteFileBytes(path, bytes);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct Case {
        size_t offset, size;
    };
    const Case kCases[] = {
        {0, bytes.size()},    {1, 4095},      {4095, 2},    {4096, 5 * 4096},
        {8193, large},        {large - 1, 2}, {large, 100}, {large + 4097, large + 1},
        {2 * large - 7, 4096}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.size);
        MappedWindow window;
        ASSERT_TRUE(window.Map(fd, int64_t(c.offset), c.size));
        ASSERT_EQ(size_t(window.end() - window.begin()), c.size);
        std::string seen(c.size, '\0');
        EXPECT_TRUE(GuardedCopy(window, 0, c.size, seen.data()));
        EXPECT_EQ(seen, bytes.substr(c.offset, c.size));
    }
    close(fd);
}

TEST_F(MappedWindowTest, BytesThatAnotherProgramCutAwayEndTheGuardedReadAlone) {
    MappedWindow window;
    ASSERT_TRUE(window.Map(m_fd, 1, m_bytes.size() - 1));
    CutTo(100);
    char first[64] = {}, gone = 0;
    // Twice, for a jump out of the handler must leave it ready for the next fault.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(GuardedCopy(window, 0, sizeof first, first));
        EXPECT_EQ(std::string(first, sizeof first), m_bytes.substr(1, sizeof first));
        EXPECT_FALSE(GuardedCopy(window, 3 * 4096, 1, &gone));
    }
    (void)gone;
}

TEST_F(MappedWindowTest, AFaultOutsideAGuardedReadStillEndsTheProcess) {
    MappedWindow window;
    ASSERT_TRUE(window.Map(m_fd, 0, m_bytes.size()));
    CutTo(0);
    const auto touch = [&] {
        volatile char byte = window.begin()[4096];
        (void)byte;
    };
    // As the process's own handler has it: the default ends it by the signal, the address
    // sanitizer's reports it first.
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_DEATH(touch(), "BUS");
#else
    EXPECT_EXIT(touch(), testing::KilledBySignal(SIGBUS), "");
#endif
}

} // namespace
