#include "platform/file_rewrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/encoding.h"
#include "platform/native_directory.h"
#include "platform/native_path.h"
#include "platform/open_writers.h"
#include "platform/syscalls.h"

namespace {

using namespace std::chrono_literals;

// How long a writer that has the file open is waited for before the swap gives up: long enough for
// one that opens, appends and closes, far too short for one that keeps the file open.
constexpr auto kWriterPatienceBeforeSwap = 200ms;
// After the swap a writer that opened the old file an instant before still appends to it; one
// that was between finding the file and opening it shows up only when it is given the processor
// again, so where other programs were writing the file the old one must stay quiet for a while
// before it is taken to be done with.
constexpr auto kWriterPatienceAfterSwap = 2s;
constexpr auto kQuietAfterSwap = 50ms;
constexpr int kCatchUpRounds = 1000;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True once no other process has had the file open for writing for `quiet`; false when that
// does not come within `patience`. `*seen` is set when a writer was seen.
bool WaitForWriters(int fd, std::chrono::milliseconds patience, std::chrono::milliseconds quiet,
                    bool* seen) {
    const auto start = std::chrono::steady_clock::now();
    auto lastSeen = start;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (OpenForWritingElsewhere(fd)) {
            lastSeen = now;
            *seen = true;
        } else if (now - lastSeen >= quiet)
            return true;
        if (now - start >= patience)
            return false;
        std::this_thread::sleep_for(1ms);
    }
}

// A write past the file-size limit, and the break of our lease by another program's open, would
// otherwise end the process without a word; ignored, they leave an error to report.
void KeepSignalsFromEndingTheProcess() {
    for (const int signal : {SIGXFSZ, SIGIO}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(signal, SIG_IGN);
    }
}

bool NoHardLinksHere(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// Some file systems (exFAT through FUSE) cannot refuse to replace in the rename itself; there the
// target's absence is checked just before.
int RenameWithoutReplacing(const char* from, const char* to) {
    if (sys::RenameNoReplace(from, to) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
    struct stat st;
    if (sys::Lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return errno == ENOENT ? sys::RenameReplace(from, to) : -1;
}

} // namespace

FileRewrite::~FileRewrite() {
    const bool created = m_replacement.IsOpen();
    m_replacement.Close();
    m_source.Close();
    if (created && !m_swapped)
        sys::Unlink(m_nativeReplacement.c_str());
}

bool FileRewrite::OpenSource(const std::string& path) {
    return NativePath(path, &m_nativeSource) && m_source.Open(path, "rt");
}

bool FileRewrite::Lock() {
    // A rewrite that swapped the file between our open and our lock leaves us the old one.
    struct stat atPath;
    return sys::Fstat(m_source.Descriptor(), &m_sourceStat) == 0 &&
           sys::Flock(m_source.Descriptor(), LOCK_EX | LOCK_NB) == 0 &&
           sys::Stat(m_nativeSource.c_str(), &atPath) == 0 && SameFile(atPath, m_sourceStat);
}

bool FileRewrite::CreateReplacement(const std::string& path) {
    if (!NativePath(path, &m_nativeReplacement))
        return false;
    struct stat st;
    if (sys::Lstat(m_nativeReplacement.c_str(), &st) == 0) {
        const bool ourStaleFile = S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
        if (!ourStaleFile || sys::Unlink(m_nativeReplacement.c_str()) != 0)
            return false;
    }
    KeepSignalsFromEndingTheProcess();
    return m_replacement.Open(path, "wx");
}

int64_t FileRewrite::LastLineEnd(int64_t from, int64_t size) {
    char buffer[4096];
    for (int64_t end = size; end > from;) {
        const int64_t begin = std::max<int64_t>(from, end - static_cast<int64_t>(sizeof buffer));
        const size_t want = static_cast<size_t>(end - begin);
        if (m_source.ReadAt(begin, buffer, want) != want)
            return -1;
        for (size_t i = want; i > 0; --i) {
            if (buffer[i - 1] == '\n')
                return begin + static_cast<int64_t>(i);
        }
        end = begin;
    }
    return from;
}

bool FileRewrite::CatchUp(const std::function<bool()>& readAppended, bool final) {
    for (int round = 0; round < kCatchUpRounds; ++round) {
        struct stat st;
        if (sys::Fstat(m_source.Descriptor(), &st) != 0)
            return false;
        const int64_t from = m_source.ReadOffset();
        if (from >= st.st_size)
            return true;
        // A writer's line can be seen half written; it is read once its line end is there.
        int64_t end = LastLineEnd(from, st.st_size);
        if (end < 0)
            return false;
        if (end == from) {
            if (!final)
                return true;
            // Its writer either still has the file open or finished the line before closing it.
            struct stat after;
            const bool writing = OpenForWritingElsewhere(m_source.Descriptor());
            if (sys::Fstat(m_source.Descriptor(), &after) != 0)
                return false;
            if (writing || after.st_size != st.st_size) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            end = st.st_size; // the file's last line, which has no line end
        }
        m_source.ReadOn(end);
        if (!readAppended())
            return false;
    }
    return false;
}

bool FileRewrite::KeepOwnership(const struct stat& source) {
    const int fd = m_replacement.Descriptor();
    // Only root can give the file back to its owner; anyone may keep a group they belong to.
    sys::Fchown(fd, geteuid() == 0 ? source.st_uid : static_cast<uid_t>(-1), source.st_gid);
    return sys::Fchmod(fd, source.st_mode & 0777) == 0;
}

bool FileRewrite::MoveOldFileAside(const std::string& backup, const struct stat& source) {
    struct stat atBackup;
    const bool backupIsTheFile =
        sys::Lstat(backup.c_str(), &atBackup) == 0 && SameFile(atBackup, source);
    // Another name of the file would go on showing the old contents after the swap.
    if (source.st_nlink > (backupIsTheFile ? 2u : 1u))
        return false;
    sys::Unlink(backup.c_str());
    // Where the rename fails the file never left its name; the backup is one more name of it.
    if (sys::Link(m_nativeSource.c_str(), backup.c_str()) == 0)
        return sys::RenameReplace(m_nativeReplacement.c_str(), m_nativeSource.c_str()) == 0;
    if (!NoHardLinksHere(errno))
        return false;
    // Without hard links the file must leave its name for a moment.
    if (RenameWithoutReplacing(m_nativeSource.c_str(), backup.c_str()) != 0)
        return false;
    if (RenameWithoutReplacing(m_nativeReplacement.c_str(), m_nativeSource.c_str()) != 0) {
        RenameWithoutReplacing(backup.c_str(), m_nativeSource.c_str());
        return false;
    }
    return true;
}

bool FileRewrite::Swap(const std::string& backup, const std::function<bool()>& readAppended) {
    std::string nativeBackup;
    struct stat source;
    // Once it is the file, a second rewrite must find it locked as well.
    if (sys::Flock(m_replacement.Descriptor(), LOCK_EX | LOCK_NB) != 0 ||
        !NativePath(backup, &nativeBackup) || !CatchUp(readAppended, false) ||
        sys::Fstat(m_source.Descriptor(), &source) != 0 || !KeepOwnership(source) ||
        !m_replacement.Sync())
        return false;
    // While we hold the lease, another program's open of the replacement waits, so nothing is
    // appended to it before what was appended to the old file. Where leases are not to be had,
    // the swap goes on without.
    const bool leased = ::fcntl(m_replacement.Descriptor(), F_SETLEASE, F_WRLCK) == 0;
    m_othersWrote = source.st_size != m_sourceStat.st_size;
    const bool swapped =
        WaitForWriters(m_source.Descriptor(), kWriterPatienceBeforeSwap, 0ms, &m_othersWrote) &&
        CatchUp(readAppended, true) && m_replacement.Sync() &&
        MoveOldFileAside(nativeBackup, source);
    if (swapped) {
        m_swapped = true;
        SyncDirectoryOf(m_nativeSource);
    }
    const bool complete = swapped && TakeInLateAppends(readAppended);
    if (leased)
        ::fcntl(m_replacement.Descriptor(), F_SETLEASE, F_UNLCK);
    return complete;
}

bool FileRewrite::TakeInLateAppends(const std::function<bool()>& readAppended) {
    const bool writersDone = WaitForWriters(m_source.Descriptor(), kWriterPatienceAfterSwap,
                                            m_othersWrote ? kQuietAfterSwap : 0ms, &m_othersWrote);
    struct stat old;
    // A query that cannot be answered after the swap leaves the swap as it is.
    if (::fstat(m_source.Descriptor(), &old) != 0 || m_source.ReadOffset() >= old.st_size)
        return writersDone;
    // Appends from here on go after whatever other programs wrote to the new file meanwhile.
    const int fd = m_replacement.Descriptor();
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_APPEND) == 0 &&
           CatchUp(readAppended, true) && m_replacement.Sync() && writersDone;
}

std::string FollowLinks(const std::string& path) {
    std::string native, sjis;
    struct stat st;
    if (!NativePath(path, &native) || ::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* resolved = ::realpath(native.c_str(), nullptr);
    if (!resolved)
        return path;
    const bool held = Utf8ToSjisExact(resolved, &sjis);
    std::free(resolved);
    return held ? sjis : std::string();
}
