#include "support/lock_holder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

DirectoryLockHolder::DirectoryLockHolder(const std::string& directory) {
    int ready[2], release[2];
    if (pipe(ready) != 0)
        return;
    if (pipe(release) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        // Only calls that are safe in the child of a process with threads.
        close(ready[0]);
        close(release[1]);
        const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const char held = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        // A byte lets go, or the end of the pipe should the test itself end.
        char c;
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    char held = 'n';
    m_holding = m_pid > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
    close(ready[0]);
}

DirectoryLockHolder::~DirectoryLockHolder() {
    Release();
}

void DirectoryLockHolder::Release() {
    // A byte rather than the pipe's end, which another child of the test may also hold.
    if (m_release >= 0) {
        (void)!write(m_release, "x", 1);
        close(m_release);
    }
    m_release = -1;
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_holding = false;
}
