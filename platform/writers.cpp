#include "platform/writers.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>

#include "platform/syscalls.h"

namespace {

// Another program's open while the lease is held sends SIGIO, which must not end the process.
void KeepLeaseBreaksFromEndingTheProcess() {
    struct sigaction current {};
    if (sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGIO, SIG_IGN);
}

} // namespace

bool KnownToBeOpenForWriting(int fd) {
    KeepLeaseBreaksFromEndingTheProcess();
    if (sys::Fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        sys::Fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
}
