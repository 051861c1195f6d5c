/*
 * Checks reading to the end of a descriptor and reading at an offset. A second process feeds a
 * pipe piece by piece and interrupts the reader with a signal before each piece, so ReadToEnd has
 * to go on after interrupted and short reads. The remaining tests cover read errors and, for
 * ReadAllAt, ranges that reach past the end of a file.
 */
#include "platform/read_all.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "support/fault_plan.h"
#include "support/temp_dir.h"

namespace {

// Both are global because a signal handler gets no context of its own. g_ackFd has to be set
// before the first signal is sent.
std::atomic<int> g_signals{0};
int g_ackFd = -1;

// Tells the writer that the signal has reached the reader, and with it the read it waited in.
void CountSignal(int) {
    ++g_signals;
    const char ack = 'a';
    // Only calls allowed inside a signal handler are used here, so a failure ends the process with
    // _exit.
    if (write(g_ackFd, &ack, 1) != 1)
        _exit(2);
}

// Whether the process sleeps in the kernel, as one blocked in read(2) on an empty pipe does.
bool Sleeps(pid_t pid) {
    char path[64], stat[512];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t n = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (n <= 0)
        return false;
    stat[n] = '\0';
    // The command name stands in parentheses and may itself hold blanks or a ')', so the state
    // letter is looked for behind the last one.
    const char* state = std::strrchr(stat, ')');
    return state && state[1] == ' ' && state[2] == 'S';
}

TEST(ReadToEnd, TakesEveryPieceThatASecondProcessWritesThroughAPipe) {
    // A signal whose handler does not restart interrupted calls, sent while the reader waits.
    struct sigaction action = {}, old = {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
    int fds[2], ack[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(ack, O_CLOEXEC), 0);
    g_ackFd = ack[1];
    constexpr int kPieces = 20;
    const std::string piece = "piece of a pipe\r\n";
    const pid_t reader = getpid();
    g_signals = 0;
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(fds[0]);
        for (int i = 0; i < kPieces; ++i) {
            // Gives up after 10000 pauses of 0.1 ms, about a second, and then sends the signal
            // anyway.
            for (int wait = 0; wait < 10000 && !Sleeps(reader); ++wait) {
                const timespec pause{0, 100000};
                nanosleep(&pause, nullptr);
            }
            char got;
            // Waiting for the answer keeps signals apart: a second SIGUSR1 sent while one is
            // pending would merge with it, and the count would fall short of kPieces.
            if (kill(reader, SIGUSR1) != 0 || read(ack[0], &got, 1) != 1)
                _exit(1);
            if (write(fds[1], piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
                _exit(1);
        }
        _exit(0);
    }
    // The reader must drop its own writing end, or the pipe would never report its end and
    // ReadToEnd would wait forever.
    close(fds[1]);
    close(ack[0]);
    // Text already in the string must stay, for ReadToEnd appends.
    std::string text = "kept:";
    const bool read = ReadToEnd(fds[0], &text);
    close(fds[0]);
    int status = -1;
    waitpid(writer, &status, 0);
    sigaction(SIGUSR1, &old, nullptr);
    close(ack[1]);
    EXPECT_TRUE(read);
    std::string want = "kept:";
    for (int i = 0; i < kPieces; ++i)
        want += piece;
    EXPECT_EQ(text, want);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_signals, kPieces);
}

TEST(ReadToEnd, ReadErrorIsFalse) {
    FaultPlan faults({sys::Op::Read, nullptr, 0, EIO});
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    std::string text;
    errno = 0;
    EXPECT_FALSE(ReadToEnd(fds[0], &text));
    EXPECT_EQ(errno, EIO);
    close(fds[0]);
    close(fds[1]);
}

TEST(ReadAllAt, GivesFewerBytesOnlyWhereTheFileEnds) {
    TempDir dir;
    const std::string bytes = "0123456789";
    WriteFileBytes(dir.File("file"), bytes);
    const int fd = open(dir.File("file").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct Case {
        int64_t offset;
        size_t size;
        ssize_t want;
    };
    // Six bytes into a file of ten, a request for ten gives the four that are left. An offset at
    // or past the end gives 0, which is no error.
    const Case kCases[] = {
        {0, 10, 10}, {3, 4, 4}, {6, 10, 4}, {10, 1, 0}, {20, 5, 0}, {5, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.offset);
        char buffer[16] = {};
        const ssize_t n = ReadAllAt(fd, buffer, c.size, c.offset);
        EXPECT_EQ(n, c.want);
        if (n > 0) {
            EXPECT_EQ(std::string(buffer, size_t(n)), bytes.substr(size_t(c.offset), size_t(n)));
        }
    }
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0) << "the descriptor's position stays";
    FaultPlan faults({sys::Op::Read, nullptr, 0, EIO});
    char buffer[4];
    // An error gives -1 and not a short count, which would look like the end of the file.
    EXPECT_EQ(ReadAllAt(fd, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(errno, EIO);
    close(fd);
}

} // namespace
