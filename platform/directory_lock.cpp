/*
 * Takes an exclusive flock on a directory, trying again with growing pauses until the patience
 * runs out.
 */
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/syscalls.h"

DirectoryLock::DirectoryLock(const std::string& nativeDirectory,
                             std::chrono::milliseconds patience) {
    // O_CLOEXEC keeps a program started from this process from inheriting the descriptor, and the
    // lock with it.
    m_fd = sys::Open(nativeDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // flock has no timeout of its own: a lock that is busy is asked for again now and then.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (sys::Flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_state = State::Held;
            return;
        }
        if (errno != EWOULDBLOCK) {
            m_state = State::NotSupported;
            return;
        }
        // Set before the deadline is tested, so zero patience still makes one attempt and reports
        // its result.
        m_state = State::TakenByAnotherRun;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return;
        // Cut to the time left, so a last attempt follows at the deadline.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

DirectoryLock::~DirectoryLock() {
    if (m_fd >= 0)
        sys::Close(m_fd);
}
