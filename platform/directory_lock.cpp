/*
 * Takes an exclusive flock on an opened directory and gives it up by closing the descriptor.
 */
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/syscalls.h"

DirectoryLock::DirectoryLock(const std::string& nativeDirectory, Wait wait) {
    m_fd = sys::Open(nativeDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // m_held stays false, and the destructor has nothing to close.
    if (m_fd < 0)
        return;
    if (sys::Flock(m_fd, wait == Wait::Yes ? LOCK_EX : LOCK_EX | LOCK_NB) == 0)
        m_held = true;
    else
        m_held = errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS;
}

DirectoryLock::~DirectoryLock() {
    if (m_fd >= 0)
        sys::Close(m_fd);
}
