#include "platform/file_use.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>

#include "platform/syscalls.h"

WriterCheck CheckForWriters(int readOnlyFd) {
    // An open for writing while the lease is held breaks it with a signal, SIGIO unless told
    // otherwise, which would end the process; SIGURG is ignored unless asked for.
    if (sys::Fcntl(readOnlyFd, F_SETSIG, SIGURG) != 0)
        return WriterCheck::CannotTell;
    if (sys::SetLease(readOnlyFd, F_RDLCK) != 0)
        return errno == EAGAIN ? WriterCheck::WriterHolds : WriterCheck::CannotTell;
    sys::SetLease(readOnlyFd, F_UNLCK);
    return WriterCheck::NoWriter;
}
