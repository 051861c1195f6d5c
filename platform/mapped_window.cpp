#include "platform/mapped_window.h"

#include <algorithm>
#include <csetjmp>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/syscalls.h"

namespace {

// Where a fault on [begin, end) jumps to; one per thread at a time.
struct Guard {
    sigjmp_buf jump;
    const char* begin;
    const char* end;
};

thread_local Guard* t_guard = nullptr;

struct sigaction g_previous;

// A fault inside a guarded read of its window ends that read; any other is handled as it would
// have been without us.
void OnBusError(int signal, siginfo_t* info, void* context) {
    Guard* const guard = t_guard;
    const char* at = static_cast<const char*>(info->si_addr);
    if (guard && at >= guard->begin && at < guard->end)
        siglongjmp(guard->jump, 1);
    if (g_previous.sa_flags & SA_SIGINFO) {
        g_previous.sa_sigaction(signal, info, context);
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
    } else {
        // The faulting read runs again on return and ends the process, as it would have.
        sigaction(SIGBUS, &g_previous, nullptr);
    }
}

// Installed once for the process: a handler set and reset around each scan would cost two
// system calls a time and leave a moment without it on another thread.
bool HandlerInstalled() {
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &g_previous) == 0;
    }();
    return installed;
}

} // namespace

bool MappedWindow::Map(int fd, int64_t offset, size_t size) {
    Unmap();
    if (offset < 0 || size == 0 || !HandlerInstalled())
        return false;
    static const int64_t page = sysconf(_SC_PAGESIZE);
    // From the large page that holds `offset`: a file's pages read back from disk lie in large
    // folios, which the kernel maps with one entry each where the mapping and the file agree on
    // their alignment, and only then.
    const int64_t start = offset - offset % std::max(page, kMappingAlignment);
    const size_t bytes = size + static_cast<size_t>(offset - start);
    const size_t length = bytes + (size_t(page) - bytes % size_t(page)) % size_t(page);
    void* base = sys::MapForReading(fd, length, static_cast<off_t>(start));
    if (base == MAP_FAILED)
        return false;
    m_base = static_cast<char*>(base);
    m_length = length;
    m_begin = m_base + (offset - start);
    m_size = size;
    return true;
}

void MappedWindow::Unmap() {
    if (m_base)
        sys::Unmap(m_base, m_length);
    m_base = nullptr;
    m_length = 0;
    m_begin = nullptr;
    m_size = 0;
}

bool GuardedRead(const MappedWindow& window, void (*read)(void* context), void* context) {
    Guard guard;
    guard.begin = window.pagesBegin();
    guard.end = window.pagesEnd();
    // The signal is not blocked while its handler runs, so the mask needs no restoring here.
    if (sigsetjmp(guard.jump, 0) != 0) {
        t_guard = nullptr;
        return false;
    }
    t_guard = &guard;
    read(context);
    t_guard = nullptr;
    return true;
}
