/*
 * Cuts native paths at their last slash and flushes directories to disk.
 */
#include "platform/native_directory.h"

#include <fcntl.h>

#include "platform/syscalls.h"

std::string DirectoryOf(const std::string& native) {
    const size_t slash = native.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
}

void SyncDirectoryOf(const std::string& native) {
    // A directory can be opened only for reading, which is enough for fsync.
    const int fd = sys::Open(DirectoryOf(native).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    sys::Fsync(fd);
    sys::Close(fd);
}
