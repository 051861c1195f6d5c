/*
 * Forks a process that appends numbered lines to a log in a chosen style, and reads logs back to
 * tell which lines arrived whole. The constructor maps a block of atomics before it forks; after
 * that the test raises flags there and the child's loop in Run answers through counters, beside
 * the stop and continue signals. MarkerLine produces the bytes for both writing and checking, so a
 * change to its text reaches both sides at once.
 */
#include "log_driver.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <set>
#include <thread>

#include "held_call.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Counted from 0, so three lines are done when the driver stops in this one.
constexpr int kHalfLine = 3;

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        // A write of 0 bytes counts as a failure too, or the loop could spin without progress.
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int OpenLog(const std::string& log, int extra) {
    return open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | extra, 0644);
}

} // namespace

std::string MarkerLine(int number) {
    char text[64];
    std::snprintf(text, sizeof text, "06-10-1998 21:00:00 - #%07d ", number);
    return text + Sjis(u8"接続が確立しました。") + "\r\n";
}

DriverLines ReadDriverLines(const std::string& bytes) {
    DriverLines lines;
    for (size_t begin = 0; begin < bytes.size();) {
        const size_t lf = bytes.find('\n', begin);
        const size_t next = lf == std::string::npos ? bytes.size() : lf + 1;
        const std::string line = bytes.substr(begin, next - begin);
        begin = next;
        const size_t mark = line.find(" - #");
        if (mark == std::string::npos)
            continue;
        // Skips the four characters of the mark. A line cut after "#000" gives three digits and is
        // torn; seven digits always fit an int, so stoi cannot overflow.
        const std::string digits = line.substr(mark + 4, 7);
        const bool numbered =
            digits.size() == 7 && digits.find_first_not_of("0123456789") == std::string::npos;
        // Building the line anew and comparing every byte also catches a correct number with a
        // damaged tail, a second line glued on, or a missing line end.
        if (numbered && line == MarkerLine(std::stoi(digits)))
            lines.whole.push_back(std::stoi(digits));
        else
            ++lines.torn;
    }
    return lines;
}

std::vector<int> AllLines(int count) {
    std::vector<int> all;
    for (int n = 0; n < count; ++n)
        all.push_back(n);
    return all;
}

int LostLines(const std::vector<std::string>& files, int count) {
    std::set<int> seen;
    // The set makes a line found in several files count once.
    for (const std::string& path : files) {
        for (const int n : ReadDriverLines(Contents(path)).whole)
            seen.insert(n);
    }
    int lost = 0;
    for (int n = 0; n < count; ++n)
        lost += !seen.count(n);
    return lost;
}

std::string Contents(const std::string& path) {
    return FileExists(path) ? ReadFileBytes(path) : std::string();
}

Driver::Driver(const std::string& log, Style style, std::chrono::microseconds pause, const As* as) {
    m_shared = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    // Must precede the fork: the mapping is shared, so parent and child then use the same atomics.
    new (m_shared) Shared{};
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        CloseInheritedDescriptors({});
        // Groups go first, because after setuid the process no longer has the right to change
        // them.
        if (as && (setgroups(0, nullptr) != 0 || setgid(as->gid) != 0 || setuid(as->uid) != 0))
            _exit(99);
        _exit(Run(log, style, pause));
    }
}

Driver::~Driver() {
    Stop();
    munmap(m_shared, sizeof(Shared));
}

bool Driver::WaitFor(int lines, std::chrono::milliseconds patience) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (done() < lines) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

bool Driver::WaitUntilStoppedInHalfALine() {
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped child as well as an ended one; WIFSTOPPED tells
    // them apart.
    if (waitpid(m_pid, &status, WUNTRACED) != m_pid || !WIFSTOPPED(status))
        return false;
    m_stopped = true;
    return m_shared->halfWritten.load();
}

void Driver::Continue() {
    // Acts only on a stop that WaitUntilStoppedInHalfALine has seen, as that alone sets m_stopped.
    if (m_stopped)
        kill(m_pid, SIGCONT);
    m_stopped = false;
}

bool Driver::Reopen() {
    // Read before the flag is raised, so the driver's increment cannot slip in unseen. A driver
    // waiting at its allowance does not answer, and the call gives false after 20 seconds.
    const int before = m_shared->reopened.load();
    m_shared->reopen = true;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (m_shared->reopened.load() == before) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

void Driver::Stop() {
    if (m_pid <= 0)
        return;
    // Raised before Continue, so a driver resumed in half a line finishes that line and then
    // leaves its loop. Setting m_pid to -1 afterwards makes a second call, such as the
    // destructor's, do nothing.
    m_shared->stop = true;
    Continue();
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

int Driver::Run(const std::string& log, Style style, std::chrono::microseconds pause) {
    const bool keepsOpen = style == Style::KeepsTheFileOpen || style == Style::LocksEachLine ||
                           style == Style::StopsInHalfALine;
    int fd = -1;
    for (int n = 0; !m_shared->stop; ++n) {
        while (m_shared->done >= m_shared->allowed && !m_shared->stop)
            std::this_thread::sleep_for(pause);
        if (m_shared->stop)
            break;
        if (keepsOpen && m_shared->reopen && fd >= 0) {
            close(fd);
            fd = -1;
        }
        const bool reopening = m_shared->reopen.exchange(false);
        const std::string line = MarkerLine(n);
        bool written = false;
        if (style == Style::OneBytePerOpen) {
            written = true;
            for (size_t i = 0; i < line.size() && written; ++i) {
                const int byteFd = OpenLog(log, 0);
                written = byteFd >= 0 && WriteAll(byteFd, &line[i], 1);
                if (byteFd >= 0)
                    close(byteFd);
            }
        } else {
            if (fd < 0)
                fd = OpenLog(log, style == Style::OpensNonBlocking ? O_NONBLOCK : 0);
            // A negative fd here means OpenLog has just failed, so errno is still its own. The
            // refused number is not tried again and stays missing from the log.
            if (fd < 0 && errno == EAGAIN) {
                ++m_shared->refused;
                ++m_shared->done; // a driver that may not block gives the line up
                std::this_thread::sleep_for(pause);
                continue;
            }
            if (style == Style::LocksEachLine && fd >= 0)
                flock(fd, LOCK_EX);
            if (style == Style::StopsInHalfALine && n == kHalfLine) {
                const size_t half = line.size() / 2;
                written = fd >= 0 && WriteAll(fd, line.data(), half);
                // Set before the stop, since the parent reads it as soon as waitpid reports the
                // stop. The second half goes through the same descriptor, so it follows the opened
                // file even if the path names another by then.
                m_shared->halfWritten = true;
                raise(SIGSTOP);
                written = written && WriteAll(fd, line.data() + half, line.size() - half);
            } else if (style == Style::WritesHalfLines) {
                const size_t half = line.size() / 2;
                written = fd >= 0 && WriteAll(fd, line.data(), half);
                // With O_APPEND each write goes to the end as it is at that moment, so another
                // writer's bytes can land between the halves.
                std::this_thread::sleep_for(pause);
                written = written && WriteAll(fd, line.data() + half, line.size() - half);
            } else {
                written = fd >= 0 && WriteAll(fd, line.data(), line.size());
            }
            if (style == Style::LocksEachLine && fd >= 0)
                flock(fd, LOCK_UN);
            if (!keepsOpen && fd >= 0) {
                close(fd);
                fd = -1;
            }
        }
        if (!written)
            ++m_shared->failures;
        // Counted after the write, so a line that WaitFor has seen as done is already in the file
        // unless it failed or was refused.
        ++m_shared->done;
        if (reopening)
            ++m_shared->reopened;
        std::this_thread::sleep_for(pause);
    }
    return 0;
}
