#include "modemlog/compaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "modemlog/joined_line.h"
#include "modemlog/line_ends.h"
#include "modemlog/marker_line_copy.h"
#include "modemlog/marker_lines_held.h"
#include "modemlog/marker_scanner.h"
#include "modemlog/markers.h"
#include "modemlog/messages.h"
#include "modemlog/swap_record.h"
#include "platform/directory_lock.h"
#include "platform/file_ops.h"
#include "platform/file_replacement.h"
#include "platform/file_use.h"
#include "platform/follow_links.h"
#include "platform/max_path.h"
#include "platform/native_directory.h"
#include "platform/native_path.h"
#include "platform/path_split.h"
#include "platform/syscalls.h"
#include "platform/text_stream.h"

namespace {

// Rounds of reading what other programs appended while the log was read; what comes after the
// last one stays in the old file, which becomes the backup, and the next compaction takes it in.
constexpr int kCatchUpRounds = 4;
// Looks for appends made while the new file was made durable; after the last, the swap goes on
// and what comes later goes to the backup, for the next compaction to carry over.
constexpr int kSwapAttempts = 16;
// How often a log found open for writing is asked again, a millisecond apart.
constexpr int kWriterChecks = 20;
// What catching up may read of a small log however little its first reading took.
constexpr int64_t kLeastCatchUpBudget = 1 << 20;

// Where the swap would delete, empty or rename the log onto itself, or where a derived path would
// have to be cut short. A backup that is a second hard link of the log is only a name to delete.
bool UnsafePaths(const std::string& logPath, const CompactionPaths& paths) {
    if (paths.temporary.size() > kMaxPathBytes || paths.backup.size() > kMaxPathBytes)
        return true;
    return paths.temporary == logPath || paths.backup == logPath || paths.copy == logPath ||
           paths.copy == paths.backup || IsSameFile(logPath, paths.copy) ||
           IsSameFile(logPath, paths.temporary) || IsSameName(logPath, paths.backup);
}

struct NativePaths {
    std::string log, temporary, backup, copy;
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void DeleteIfOurs(const std::string& path) {
    struct stat st;
    if (sys::Lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        st.st_nlink == 1)
        sys::Unlink(path.c_str());
}

// Whether the file at `path` is the one open on `fd`, whose state goes to `*open`.
bool IsAt(const std::string& path, int fd, struct stat* open) {
    struct stat atPath;
    return sys::Lstat(path.c_str(), &atPath) == 0 && sys::Fstat(fd, open) == 0 &&
           SameFile(atPath, *open);
}

// The directory's write bit would let us replace a log that we may not write: a driver that may
// write it could then no longer, and another name of it would go on showing the old contents.
// 0 where it may, else the system's reason.
int MayReplace(const NativePaths& paths, const struct stat& log, const struct stat* backup) {
    const bool backupIsTheLog = backup && SameFile(*backup, log);
    if (!S_ISREG(log.st_mode))
        return EINVAL;
    if (log.st_nlink > (backupIsTheLog ? 2u : 1u))
        return EMLINK;
    return sys::AccessEffective(paths.log.c_str(), W_OK) == 0 ? 0 : errno;
}

// Copies the marker lines of `file` between two line starts.
bool CopyLines(TextStream& file, int64_t from, int64_t to, TextStream& out) {
    if (from >= to)
        return true;
    MarkerLineCopy copy(file, out);
    return file.ReadBetween(from, to) && ScanMarkerLines(file, copy) && copy.ok() && !out.Failed();
}

// The file's bytes [from, to) as they are, through a small buffer.
bool CopyAsItIs(TextStream& file, int64_t from, int64_t to, TextStream& out) {
    char buffer[64 * 1024];
    while (from < to) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(to - from, sizeof buffer));
        if (file.ReadAt(from, buffer, want) != want || !out.WriteRaw(buffer, want))
            return false;
        from += static_cast<int64_t>(want);
    }
    return true;
}

// No process may have the file open for writing where the kernel can tell: a writer that holds
// the log would go on in the backup, and one that holds the backup would lose what it writes next.
bool NobodyWrites(const TextStream& file) {
    return !file.IsOpen() || CheckForWriters(file.Descriptor()) != WriterCheck::WriterHolds;
}

// A writer that opens the log for a line at a time holds it for an instant: it is asked again a
// few times, a moment apart, before the log counts as in use.
bool NobodyWritesForLong(const TextStream& log, const TextStream& backup) {
    for (int attempt = 0;; ++attempt) {
        if (NobodyWrites(log) && NobodyWrites(backup))
            return true;
        if (attempt + 1 >= kWriterChecks)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class Compaction {
public:
    Compaction(TextStream& log, const std::string& logName, const CompactionPaths& sjis,
               const NativePaths& paths)
        : m_log(log), m_logName(logName), m_sjis(sjis), m_paths(paths) {}

    Outcome Run() {
        struct stat logStat, backupStat;
        if (sys::Fstat(m_log.Descriptor(), &logStat) != 0)
            return Failure(kCompactionFailed);
        const bool hasBackup = sys::Lstat(m_paths.backup.c_str(), &backupStat) == 0;
        if (const int refused = MayReplace(m_paths, logStat, hasBackup ? &backupStat : nullptr))
            return Failure(kCompactionFailed, refused, m_logName);
        if (hasBackup && !S_ISREG(backupStat.st_mode))
            return Failure(kCompactionFailed, S_ISDIR(backupStat.st_mode) ? EISDIR : EINVAL,
                           m_sjis.backup);
        const DirectoryLock lock(DirectoryOf(m_paths.log));
        if (lock.state() == DirectoryLock::State::TakenByAnotherRun)
            return Failure(kNoTemporary);
        // Without the lock, a file at the temporary name may be another run's, still at work.
        const auto isStale = [&] { return lock.held() && LeftoverIsStale(); };
        if (!m_replacement.Create(m_paths.temporary, isStale))
            return Failure(kNoTemporary, errno, m_sjis.temporary);
        // A copy that a run which died left behind is only ever a copy of the log.
        if (lock.held())
            DeleteIfOurs(m_paths.copy);
        m_replacement.CopyOldThrough(m_paths.copy);
        const int out = sys::Fcntl(m_replacement.Descriptor(), F_DUPFD_CLOEXEC, 0);
        if (!m_out.AttachForWriting(out) || !OpenBackup(logStat))
            return Failure(kCompactionFailed);
        const std::optional<LateBytes> late =
            m_backup.IsOpen()
                ? FindLateBytes(m_backup, m_backupIdentity.size, m_log, m_log.Length())
                : std::nullopt;
        if (!Copy(late))
            return Failure(kCompactionFailed, m_log.Error() ? m_log.Error() : m_backup.Error(),
                           m_log.Error() ? m_logName : m_sjis.backup);
        if (!m_replacement.TakeAttributesOf(m_log.Descriptor()))
            return Failure(kCompactionFailed, errno, m_sjis.temporary);
        // A record the log took along from an earlier run that did not swap describes nothing.
        ForgetSwapRecord(m_replacement.Descriptor());
        return Swap(FileIdentity::Of(logStat), late.has_value());
    }

private:
    // What a run that died left at the temporary name is nobody's, since we hold the directory's
    // lock: its new file before the swap, or the older backup that the swap had moved there.
    // Either goes only where its marker lines are all in the log or in the backup.
    bool LeftoverIsStale() {
        TextStream leftover, backup;
        if (!leftover.Open(m_sjis.temporary, "rt"))
            return false;
        const std::optional<bool> inLog = MarkerLinesHeldBy(leftover, m_log);
        if (!inLog)
            return false;
        if (*inLog)
            return true;
        return backup.Open(m_sjis.backup, "rt") &&
               MarkerLinesHeldBy(leftover, backup).value_or(false);
    }

    // A backup that is the log itself (a second name of it) holds nothing the log does not.
    bool OpenBackup(const struct stat& logStat) {
        struct stat st;
        if (sys::Lstat(m_paths.backup.c_str(), &st) != 0)
            return errno == ENOENT;
        if (SameFile(st, logStat))
            return sys::Unlink(m_paths.backup.c_str()) == 0;
        if (!m_backup.Open(m_sjis.backup, "rt"))
            return false;
        m_backupIdentity = FileIdentity::Of(st);
        m_backupIdentity.size = m_backup.Length();
        return m_backupIdentity.size >= 0;
    }

    // The log's marker lines into the new file, and among them, where the log stood at the last
    // swap, those that a writer still holding the old file put into it afterwards: the backup's
    // bytes after what that swap read, and only those, so that what the user removed from the log
    // stays removed.
    bool Copy(const std::optional<LateBytes>& late) {
        if (late && !CopyLateLines(*late))
            return false;
        return CatchUp(kCatchUpRounds);
    }

    bool CopyLateLines(const LateBytes& late) {
        const int64_t logSize = m_log.Length();
        const int64_t lateLinesEnd = LastLineEnd(m_backup, late.from, late.to);
        if (logSize < 0 || lateLinesEnd < 0 || !CopyLines(m_log, 0, late.logBefore, m_out) ||
            !CopyLines(m_backup, late.from, lateLinesEnd, m_out))
            return false;
        m_end = late.logResume;
        if (lateLinesEnd == late.to)
            return true;
        // The line the late bytes leave unfinished goes on in the log where they were cut from it,
        // whatever its length.
        std::vector<ByteRange> line = {{&m_backup, lateLinesEnd, late.to}};
        if (late.joined) {
            m_end = FirstLineEnd(m_log, late.logResume, logSize);
            if (m_end < 0) // a writer is still at it
                return false;
            line.push_back({&m_log, late.logResume, m_end});
        }
        return CopyJoinedLine(line, !late.joined, m_out);
    }

    // Reads the log on from where the last round ended to its last line end, for `rounds` rounds
    // at most, while other programs append. What is read after the first round comes out of a
    // budget of the first round's size, so that a log that grows faster than it is read still
    // comes to its swap; what it could not take stays in the old file, for the next compaction.
    bool CatchUp(int rounds) {
        MarkerLineCopy copy(m_log, m_out);
        for (int round = 0; round < rounds; ++round) {
            const int64_t size = m_log.Length();
            if (size < 0)
                return false;
            if (m_budget >= 0 && size - m_end > m_budget)
                return true;
            const int64_t end = LastLineEnd(m_log, m_end, size);
            if (end < 0)
                return false;
            m_size = size;
            if (end == m_end && round > 0)
                break;
            if (!m_log.ReadBetween(m_end, end) || !ScanMarkerLines(m_log, copy) || !copy.ok() ||
                m_out.Failed())
                return false;
            m_budget = m_budget < 0 ? std::max(end, kLeastCatchUpBudget) : m_budget - (end - m_end);
            m_end = end;
        }
        return true;
    }

    // What follows the log's last line end goes along as it is, so that a writer's half line is
    // finished wherever its next bytes land. The swap takes the log only as it was read: one that
    // grew in the instant before is read on, and the swap tried again.
    Outcome Swap(FileIdentity log, bool carried) {
        int64_t tailStart = 0;
        if (!WriteTail(&tailStart))
            return Failure(kCompactionFailed);
        // Making the new file durable takes long enough for a writer to append meanwhile; that is
        // read on while it lasts, so that little is left to the next compaction.
        for (int attempt = 1; attempt < kSwapAttempts; ++attempt) {
            const int64_t length = LengthNow();
            if (length <= m_size || !MayReadOn(length))
                break;
            if (!ReadOn(&tailStart))
                return Failure(kCompactionFailed);
        }
        // A writer that still appends to the backup, having kept the log open since it became
        // the backup, would lose what it appends next.
        if (m_backup.IsOpen() && m_backup.Length() != m_backupIdentity.size)
            return Failure(kCompactionFailed);
        bool recorded = false, inUse = false;
        const auto lastLook = [&]() -> std::optional<FileReplacement::Expectation> {
            // The look for appends comes after the test for writers, so that a line that a writer
            // began meanwhile is read whole; what a writer that opens the old log after the last
            // look appends to it, now the backup, comes into the log with the next compaction.
            // Where no record of the swap can be kept, nothing may come after what was read.
            for (int attempt = 0;; ++attempt) {
                if (!NobodyWritesForLong(m_log, m_backup)) {
                    inUse = true;
                    return std::nullopt;
                }
                const int64_t length = LengthNow();
                if (length <= m_size)
                    break;
                // A log that grows faster than it is read: its writer may finish the last line
                // read in the old file, so that line goes to the backup whole with what follows,
                // for the next compaction, rather than half of it into the new file.
                if (attempt + 1 >= kSwapAttempts || !MayReadOn(length)) {
                    if (!LeaveTheTailToTheBackup(tailStart))
                        return std::nullopt;
                    break;
                }
                if (!ReadOn(&tailStart))
                    return std::nullopt;
            }
            SwapRecord record;
            recorded = MakeSwapRecord(m_log.Descriptor(), m_end, m_size, m_replacement.Descriptor(),
                                      m_out.WriteOffset(), &record) &&
                       StoreSwapRecord(m_log.Descriptor(), record);
            log.size = m_size;
            return FileReplacement::Expectation{log, recorded
                                                         ? FileReplacement::Expect::NotShorter
                                                         : FileReplacement::Expect::SameLength};
        };
        const SwapOutcome swap = m_replacement.ReplaceKeepingOld(
            m_paths.log, m_log.Descriptor(), m_paths.backup, m_backupIdentity, lastLook);
        if (swap != SwapOutcome::Swapped && recorded)
            ForgetSwapRecord(m_log.Descriptor());
        if (inUse) // another program has the log or the backup open for writing
            return Failure(kCompactionFailed, EBUSY, m_logName);
        return Reported(swap, carried);
    }

    // The bytes after the log's last line end read, as they are, at the new file's end.
    bool WriteTail(int64_t* tailStart) {
        *tailStart = m_out.WriteOffset();
        return CopyAsItIs(m_log, m_end, m_size, m_out) && m_out.Sync();
    }

    // Reads the log on in place of the tail written last.
    bool ReadOn(int64_t* tailStart) {
        return m_out.Truncate(*tailStart) && CatchUp(1) && WriteTail(tailStart);
    }

    // The log's length at its name, where that is still the file read; -1 where it is not.
    int64_t LengthNow() {
        struct stat now;
        return IsAt(m_paths.log, m_log.Descriptor(), &now) ? now.st_size : -1;
    }

    // Whether catching up may still read the log up to `length`.
    bool MayReadOn(int64_t length) const { return length - m_end <= m_budget; }

    bool LeaveTheTailToTheBackup(int64_t tailStart) {
        m_size = m_end;
        return m_out.Truncate(tailStart) && m_out.Sync();
    }

    Outcome Reported(SwapOutcome swap, bool carried) {
        switch (swap) {
        case SwapOutcome::Swapped:
            return Outcome{kCompacted, MB_ICONINFORMATION, Focus::Unchanged, true};
        case SwapOutcome::SwappedIncomplete:
            KeepWhatOnlyTheNewFileHolds(carried);
            return Failure(kCompactionFailed);
        default:
            return Failure(kCompactionFailed);
        }
    }

    // The new file could not take the log's name after the old backup was gone: where it holds
    // what of that backup the log lacked, it stays at the temporary name, for a later run to find.
    void KeepWhatOnlyTheNewFileHolds(bool carried) {
        if (!IsSwappedIn() && !carried)
            sys::Unlink(m_paths.temporary.c_str());
    }

    bool IsSwappedIn() const {
        struct stat ours;
        return IsAt(m_paths.log, m_replacement.Descriptor(), &ours);
    }

    TextStream& m_log;
    const std::string& m_logName; // Shift_JIS, as the system's reasons name it
    const CompactionPaths& m_sjis;
    const NativePaths& m_paths;
    FileReplacement m_replacement;
    TextStream m_out;
    TextStream m_backup;
    FileIdentity m_backupIdentity; // none where there is no backup
    int64_t m_end = 0;             // the log's bytes read, up to a line end
    int64_t m_size = 0;            // the log's length when last looked at
    int64_t m_budget = -1;         // what catching up may still read, none yet counted
};

} // namespace

CompactionPaths MakeCompactionPaths(const std::string& logPath) {
    const PathParts parts = SplitPath(logPath);
    const std::string directory = parts.drive + parts.dir;
    return CompactionPaths{directory + "$DIALTLY.TMP", directory + parts.fname + ".BAK",
                           directory + "$DIALTLY.CPY"};
}

Outcome CompactLog(const std::string& logPath) {
    // A log reached through a symbolic link is compacted where it lies; the link stays.
    const std::string log = FollowLinks(logPath);
    const CompactionPaths paths = MakeCompactionPaths(log);
    TextStream source;
    if (!source.Open(log, "rt"))
        return Failure(kLogNotFound, source.Error(), log, MB_ICONSTOP, Focus::LogFile);
    NativePaths native;
    if (UnsafePaths(log, paths) || !NativePath(log, &native.log) ||
        !NativePath(paths.temporary, &native.temporary) ||
        !NativePath(paths.backup, &native.backup) || !NativePath(paths.copy, &native.copy))
        return Failure(kCompactionFailed);
    return Compaction(source, log, paths, native).Run();
}
