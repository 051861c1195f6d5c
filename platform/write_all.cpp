/*
 * Loops over sys::Write until the whole span is out, since one call may take only part of it.
 */
#include "platform/write_all.h"

#include "platform/syscalls.h"

bool WriteAll(int fd, const char* data, size_t size, size_t* written) {
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        const ssize_t n = sys::Write(fd, data + done, size - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (written)
        *written = done;
    return ok;
}
