#include "sync_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

SyncTool::SyncTool(const std::string& file, const std::string& text) {
    int rewrites[2], stop[2], count[2];
    if (pipe2(rewrites, O_NONBLOCK) != 0 || pipe2(stop, O_NONBLOCK) != 0 || pipe(count) != 0)
        return;
    const std::string temporary = file.substr(0, file.rfind('/') + 1) + ".syncing.tmp";
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        // Only calls that are safe in the child of a process with threads.
        close(rewrites[0]);
        close(stop[1]);
        close(count[0]);
        int made = 0;
        char c;
        // A byte ends it, and so does the end of the pipe, should the test itself end.
        while (read(stop[0], &c, 1) < 0) {
            const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const bool written =
                fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0)
                close(fd);
            if (!written || rename(temporary.c_str(), file.c_str()) != 0)
                _exit(1);
            ++made;
            // Dropped while the pipe is full: the test empties it before it waits.
            (void)!write(rewrites[1], "x", 1);
        }
        (void)!write(count[1], &made, sizeof made);
        _exit(0);
    }
    close(rewrites[1]);
    close(stop[0]);
    close(count[1]);
    m_rewrites = rewrites[0];
    m_stop = stop[1];
    m_count = count[0];
}

SyncTool::~SyncTool() {
    Stop();
}

bool SyncTool::WaitForRewrite() {
    char drained[256];
    while (read(m_rewrites, drained, sizeof drained) > 0) {
    }
    // The first byte to come may tell a rewrite that was done before the call, its byte written
    // late; the rewrite of the second was begun after the first was written.
    for (int told = 0; told < 2; ++told) {
        pollfd ready{m_rewrites, POLLIN, 0};
        char c;
        if (poll(&ready, 1, 10000) != 1 || read(m_rewrites, &c, 1) != 1)
            return false;
    }
    return true;
}

int SyncTool::Stop() {
    if (m_pid <= 0)
        return -1;
    (void)!write(m_stop, "x", 1);
    int made = -1;
    if (read(m_count, &made, sizeof made) != sizeof made)
        made = -1;
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    for (const int fd : {m_rewrites, m_stop, m_count})
        close(fd);
    return made;
}
