#include "modemlog/compaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "modemlog/backup_lines.h"
#include "modemlog/marker_line_copy.h"
#include "modemlog/marker_scanner.h"
#include "modemlog/messages.h"
#include "platform/directory_lock.h"
#include "platform/file_ops.h"
#include "platform/file_replacement.h"
#include "platform/follow_links.h"
#include "platform/max_path.h"
#include "platform/native_directory.h"
#include "platform/native_path.h"
#include "platform/path_split.h"
#include "platform/syscalls.h"
#include "platform/text_stream.h"
#include "platform/writers.h"

namespace {

// Rounds of reading what other programs appended while the log was read; what comes after the
// last one stays in the old file, which becomes the backup, and the next compaction takes it in.
constexpr int kCatchUpRounds = 4;

Outcome Failure(const char* text, Focus focus = Focus::Unchanged) {
    return Outcome{text, MB_ICONSTOP, focus, false};
}

// Where the swap would delete, empty or rename the log onto itself, or where a derived path would
// have to be cut short. A backup that is a second hard link of the log is only a name to delete:
// an interrupted run of an earlier version leaves one.
bool UnsafePaths(const std::string& logPath, const CompactionPaths& paths) {
    if (paths.temporary.size() > kMaxPathBytes || paths.backup.size() > kMaxPathBytes)
        return true;
    return paths.temporary == logPath || paths.backup == logPath ||
           IsSameFile(logPath, paths.temporary) || IsSameName(logPath, paths.backup);
}

struct NativePaths {
    std::string log, temporary, backup;
};

// The directory's write bit would let us replace a log that we may not write: a driver that may
// write it could then no longer, and another name of it would go on showing the old contents.
bool MayReplace(const NativePaths& paths, const struct stat& log, const struct stat* backup) {
    const bool backupIsTheLog =
        backup && backup->st_dev == log.st_dev && backup->st_ino == log.st_ino;
    return S_ISREG(log.st_mode) && log.st_nlink <= (backupIsTheLog ? 2u : 1u) &&
           sys::AccessEffective(paths.log.c_str(), W_OK) == 0;
}

class Compaction {
public:
    Compaction(TextStream& log, const CompactionPaths& sjis, const NativePaths& paths)
        : m_log(log), m_sjis(sjis), m_paths(paths) {}

    Outcome Run() {
        struct stat logStat, backupStat;
        if (sys::Fstat(m_log.Descriptor(), &logStat) != 0)
            return Failure(kCompactionFailed);
        const bool hasBackup = sys::Lstat(m_paths.backup.c_str(), &backupStat) == 0;
        if (!MayReplace(m_paths, logStat, hasBackup ? &backupStat : nullptr) ||
            (hasBackup && !S_ISREG(backupStat.st_mode)))
            return Failure(kCompactionFailed);
        const DirectoryLock lock(DirectoryOf(m_paths.log), DirectoryLock::Wait::No);
        if (!lock.held())
            return Failure(kNoTemporary);
        const Leftover leftover = LeftoverAtTemporaryName();
        if (leftover == Leftover::DisplacedLog)
            return FinishInterruptedRun();
        if (!m_replacement.Create(m_paths.temporary, [&] { return leftover == Leftover::Stale; }))
            return Failure(kNoTemporary);
        const int out = sys::Fcntl(m_replacement.Descriptor(), F_DUPFD_CLOEXEC, 0);
        if (!m_out.AttachForWriting(out) || !OpenBackup(logStat) || !Copy() ||
            !m_replacement.TakeAttributesOf(m_log.Descriptor()))
            return Failure(kCompactionFailed);
        return Swap(FileIdentity::Of(logStat));
    }

private:
    enum class Leftover { None, Stale, DisplacedLog, Foreign };

    // What a run that died left at the temporary name: nobody's, since we hold the directory's
    // lock. Its output, whose marker lines are all in the log, is stale; the old log that its swap
    // had just displaced still has to become the backup.
    Leftover LeftoverAtTemporaryName() {
        struct stat st;
        if (sys::Lstat(m_paths.temporary.c_str(), &st) != 0)
            return Leftover::None;
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1)
            return Leftover::Foreign;
        TextStream leftover;
        bool displaced = false;
        const bool held = leftover.Open(m_sjis.temporary, "rt") &&
                          MarkerLinesHeldBy(leftover, m_log) &&
                          IsCompactionOf(m_log, leftover, &displaced);
        if (!m_log.StartAt(0) || !held)
            return Leftover::Foreign;
        return displaced ? Leftover::DisplacedLog : Leftover::Stale;
    }

    // The log is already the compacted one; the backup it replaces must hold nothing it lacks.
    Outcome FinishInterruptedRun() {
        TextStream backup;
        const bool backupHeld =
            !backup.Open(m_sjis.backup, "rt") || MarkerLinesHeldBy(backup, m_log);
        if (!backupHeld ||
            sys::RenameReplace(m_paths.temporary.c_str(), m_paths.backup.c_str()) != 0)
            return Failure(kNoTemporary);
        SyncDirectoryOf(m_paths.log);
        return Outcome{kCompacted, MB_ICONINFORMATION, Focus::Unchanged, true};
    }

    // A backup that is the log itself (a second name of it) holds nothing the log does not.
    bool OpenBackup(const struct stat& logStat) {
        struct stat st;
        if (sys::Lstat(m_paths.backup.c_str(), &st) != 0)
            return errno == ENOENT;
        if (st.st_dev == logStat.st_dev && st.st_ino == logStat.st_ino)
            return sys::Unlink(m_paths.backup.c_str()) == 0;
        if (!m_backup.Open(m_sjis.backup, "rt"))
            return false;
        m_backupSize = m_backup.Length();
        // Half a line that a writer put into the old file after the last compaction looked, and
        // that it will finish there, would go with the backup.
        bool unfinishedHeld = false;
        return FindLastMarkerLine(m_backup, &m_backupHasMarkers, &m_backupLast) &&
               UnfinishedLineHeldBy(m_backup, m_log, &unfinishedHeld) && unfinishedHeld;
    }

    // The log's finished lines into the new file, then whatever follows the last line end as it
    // is: half of a line that its writer completes wherever its next bytes land.
    bool Copy() {
        int64_t size = m_log.Length();
        int64_t end = size < 0 ? -1 : LastLineEnd(m_log, 0, size);
        if (end < 0)
            return false;
        MarkerLineCopy copy(m_log, m_out, [&](const LineDigest& d) {
            if (d == m_backupLast)
                m_backupLastCopied = true;
        });
        for (int round = 0;; ++round) {
            m_log.ReadOn(end);
            if (!ScanMarkers(m_log, copy) || !copy.ok() || m_out.Failed())
                return false;
            size = m_log.Length();
            const int64_t next = size < 0 ? -1 : LastLineEnd(m_log, end, size);
            if (next < 0)
                return false;
            if (next == end || round + 1 == kCatchUpRounds)
                break;
            end = next;
        }
        if (m_backupHasMarkers && !m_backupLastCopied &&
            !CarryMissingLines(m_backup, m_out, m_replacement.Descriptor()))
            return false;
        m_carried = m_backupHasMarkers && !m_backupLastCopied;
        return CopyAsItIs(end, size) && m_out.Sync();
    }

    bool CopyAsItIs(int64_t from, int64_t to) {
        std::string bytes(static_cast<size_t>(to - from), '\0');
        return m_log.ReadAt(from, bytes.data(), bytes.size()) == bytes.size() &&
               m_out.WriteRaw(bytes.data(), bytes.size());
    }

    Outcome Swap(const FileIdentity& log) {
        // A writer that still appends to the backup, having kept the log open since a compaction
        // made it the backup, would lose all it appends once the backup is replaced.
        if (m_backup.IsOpen() &&
            (m_backup.Length() != m_backupSize || KnownToBeOpenForWriting(m_backup.Descriptor())))
            return Failure(kCompactionFailed);
        switch (m_replacement.ReplaceKeepingOld(m_paths.log, log, m_paths.backup)) {
        case SwapOutcome::Swapped:
            return Outcome{kCompacted, MB_ICONINFORMATION, Focus::Unchanged, true};
        case SwapOutcome::SwappedIncomplete:
            // Only lines carried from the old backup make the new file the sole copy of anything.
            if (!m_carried && !IsSwappedIn())
                sys::Unlink(m_paths.temporary.c_str());
            return Failure(kCompactionFailed);
        default:
            return Failure(kCompactionFailed);
        }
    }

    bool IsSwappedIn() const {
        struct stat st, ours;
        return sys::Lstat(m_paths.log.c_str(), &st) == 0 &&
               sys::Fstat(m_replacement.Descriptor(), &ours) == 0 && st.st_ino == ours.st_ino &&
               st.st_dev == ours.st_dev;
    }

    TextStream& m_log;
    const CompactionPaths& m_sjis;
    const NativePaths& m_paths;
    FileReplacement m_replacement;
    TextStream m_out;
    TextStream m_backup;
    int64_t m_backupSize = -1;
    bool m_backupHasMarkers = false;
    LineDigest m_backupLast;
    bool m_backupLastCopied = false;
    bool m_carried = false;
};

} // namespace

CompactionPaths MakeCompactionPaths(const std::string& logPath) {
    const PathParts parts = SplitPath(logPath);
    const std::string directory = parts.drive + parts.dir;
    return CompactionPaths{directory + "$DIALTLY.TMP", directory + parts.fname + ".BAK"};
}

Outcome CompactLog(const std::string& logPath) {
    // A log reached through a symbolic link is compacted where it lies; the link stays.
    const std::string log = FollowLinks(logPath);
    const CompactionPaths paths = MakeCompactionPaths(log);
    TextStream source;
    if (!source.Open(log, "rt"))
        return Failure(kLogNotFound, Focus::LogFile);
    NativePaths native;
    if (UnsafePaths(log, paths) || !NativePath(log, &native.log) ||
        !NativePath(paths.temporary, &native.temporary) ||
        !NativePath(paths.backup, &native.backup))
        return Failure(kCompactionFailed);
    return Compaction(source, paths, native).Run();
}
