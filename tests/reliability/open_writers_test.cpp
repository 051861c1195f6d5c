// Telling whether another process has a file open for writing, through the lease where one can
// be had and through /proc where it cannot, with real second processes.

#include "platform/open_writers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"
#include "unprivileged.h"

namespace {

// A child that holds `path` open in `flags` until it is killed; its pid.
pid_t HoldOpen(const std::string& path, int flags) {
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), flags);
        (void)!write(ready[1], fd >= 0 ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    char c = 'n';
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    close(ready[1]);
    return c == 'y' ? child : -1;
}

// Ends the child when it goes out of scope, however the check ends.
class Holder {
public:
    Holder(const std::string& path, int flags) : m_pid(HoldOpen(path, flags)) {}
    ~Holder() { Stop(); }
    bool holding() const { return m_pid > 0; }
    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

private:
    pid_t m_pid;
};

// 0 when every expectation held, else the number of the first that did not.
int Check(const std::string& path) {
    signal(SIGIO, SIG_IGN); // the lease's break signal
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 10;
    if (OpenForWritingElsewhere(fd))
        return 1;
    Holder reader(path, O_RDONLY);
    if (!reader.holding() || OpenForWritingElsewhere(fd))
        return 2;
    reader.Stop();
    Holder writer(path, O_WRONLY | O_APPEND);
    if (!writer.holding() || !OpenForWritingElsewhere(fd))
        return 3;
    writer.Stop();
    if (OpenForWritingElsewhere(fd))
        return 4;
    close(fd);
    return 0;
}

TEST(OpenWriters, WritersAreSeenAndReadersAreNot) {
    TempDir dir;
    const std::string path = dir.File("log.txt");
    WriteFileBytes(path, "a line\r\n");
    EXPECT_EQ(Check(path), 0) << "with a lease";
}

TEST(OpenWriters, WithoutALeaseTheProcessesAreLookedThrough) {
    // Another user's file: no lease can be had on it.
    TempDir dir;
    const std::string path = dir.File("log.txt");
    WriteFileBytes(path, "a line\r\n");
    chmod(path.c_str(), 0666);
    OpenToEveryone(dir.path());
    std::string why;
    const int status = RunWithoutRoot(
        [&] {
            if (geteuid() == 0)
                return 0;
            // A process started as this user may be looked into; one that gave up root may not.
            prctl(PR_SET_DUMPABLE, 1);
            const int fd = open(path.c_str(), O_RDONLY);
            if (fd < 0 || fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
                return 11; // the case needs a file whose lease is refused
            close(fd);
            return Check(path);
        },
        &why);
    if (status < 0)
        GTEST_SKIP() << why;
    EXPECT_EQ(status, 0);
}

} // namespace
