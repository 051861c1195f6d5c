/*
 * Repeats the wrappers of sys, which may give fewer bytes than asked, until the range is filled,
 * the file ends or a call fails.
 */
#include "platform/read_all.h"

#include "platform/syscalls.h"

ssize_t ReadAllAt(int fd, char* data, size_t size, int64_t offset) {
    size_t done = 0;
    while (done < size) {
        // Asked for 100 bytes and given 60, the next round reads 40 at offset + 60.
        const ssize_t n = sys::Pread(fd, data + done, size - done,
                                     static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool ReadToEnd(int fd, std::string* text) {
    char buffer[8192];
    for (;;) {
        const ssize_t n = sys::Read(fd, buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text->append(buffer, static_cast<size_t>(n));
    }
}
