#include "modemlog/compaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "modemlog/backup_lines.h"
#include "modemlog/marker_line_copy.h"
#include "modemlog/marker_scanner.h"
#include "modemlog/markers.h"
#include "modemlog/messages.h"
#include "modemlog/swap_cut.h"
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

namespace {

// Rounds of reading what other programs appended while the log was read; what comes after the
// last one stays in the old file, which becomes the backup, and the next compaction takes it in.
constexpr int kCatchUpRounds = 4;
// Looks for appends made while the new file was made durable; after the last, the swap goes on
// and what comes later goes to the backup, for the next compaction to carry over.
constexpr int kSwapAttempts = 16;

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

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file at `path` is the one open on `fd`, whose state goes to `*open`.
bool IsAt(const std::string& path, int fd, struct stat* open) {
    struct stat atPath;
    return sys::Lstat(path.c_str(), &atPath) == 0 && sys::Fstat(fd, open) == 0 &&
           SameFile(atPath, *open);
}

// The directory's write bit would let us replace a log that we may not write: a driver that may
// write it could then no longer, and another name of it would go on showing the old contents.
bool MayReplace(const NativePaths& paths, const struct stat& log, const struct stat* backup) {
    const bool backupIsTheLog = backup && SameFile(*backup, log);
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
        const DirectoryLock lock(DirectoryOf(m_paths.log));
        if (lock.state() == DirectoryLock::State::TakenByAnotherRun)
            return Failure(kNoTemporary);
        if (!m_replacement.Create(m_paths.temporary, [&] { return LeftoverIsStale(); }))
            return Failure(kNoTemporary);
        const int out = sys::Fcntl(m_replacement.Descriptor(), F_DUPFD_CLOEXEC, 0);
        if (!m_out.AttachForWriting(out) || !OpenBackup(logStat))
            return Failure(kCompactionFailed);
        if (m_backup.IsOpen())
            m_cut = ReadSwapCut(m_log, m_backup, m_backupIdentity);
        if (!Copy() || !m_replacement.TakeAttributesOf(m_log.Descriptor()))
            return Failure(kCompactionFailed);
        return Swap(FileIdentity::Of(logStat));
    }

private:
    // What a run that died left at the temporary name is nobody's, since we hold the directory's
    // lock: its new file before the swap, or the older backup that the swap had moved there.
    // Either goes only where its marker lines are all in the log or in the backup.
    bool LeftoverIsStale() {
        TextStream leftover, backup;
        bool inLog = false, inBackup = false;
        const bool read = leftover.Open(m_sjis.temporary, "rt") &&
                          MarkerLinesHeldBy(leftover, m_log, &inLog) &&
                          (inLog || !backup.Open(m_sjis.backup, "rt") ||
                           MarkerLinesHeldBy(leftover, backup, &inBackup));
        return m_log.StartAt(0) && read && (inLog || inBackup);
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
        // Half a line that a writer put into the old file after the last compaction looked, and
        // never finished, would otherwise go with the backup.
        bool unfinishedHeld = false;
        if (!FindLastMarkerLine(m_backup, &m_backupHasMarkers, &m_backupLast) ||
            !UnfinishedLineHeldBy(m_backup, m_backupHasMarkers ? &m_backupLast : nullptr, m_log,
                                  &unfinishedHeld))
            return false;
        m_backupUnfinishedMissing = !unfinishedHeld;
        return true;
    }

    // The log's finished lines into the new file, then whatever follows the last line end as it
    // is: half of a line that its writer completes wherever its next bytes land.
    bool Copy() {
        if (m_cut && !Rejoin(*m_cut))
            return false;
        if (!CatchUp(kCatchUpRounds))
            return false;
        m_carried = (m_backupHasMarkers && !m_backupLastCopied) || m_backupUnfinishedMissing;
        return !m_carried || CarryMissingLines(m_backup, m_out, m_replacement.Descriptor(),
                                               m_backupUnfinishedMissing);
    }

    void Copied(const LineDigest& d) {
        if (d == m_backupLast)
            m_backupLastCopied = true;
    }

    // The log as its writers wrote it across the last swap: its lines before the cut, then what
    // the old file, now the backup, received from there on, then the log's bytes after the cut,
    // the line that was cut put together again. Where that cannot be had, the log is read as it
    // lies, and what the backup holds beyond it is carried over.
    bool Rejoin(const SwapCut& cut) {
        const int64_t backupEnd = LastLineEnd(m_backup, cut.oldFrom, m_backupIdentity.size);
        std::string line;
        int64_t after = 0;
        if (backupEnd < 0)
            return false;
        if (!JoinedLine(m_backup, backupEnd, m_backupIdentity.size, m_log, cut.newEnd,
                        m_log.Length(), &line, &after))
            return true;
        MarkerLineCopy fromLog(m_log, m_out, [&](const LineDigest& d) { Copied(d); });
        MarkerLineCopy fromBackup(m_backup, m_out, [&](const LineDigest& d) { Copied(d); });
        if (!m_log.StartAt(0) || !m_backup.StartAt(cut.oldFrom))
            return false;
        m_log.ReadOn(cut.NewFrom());
        m_backup.ReadOn(backupEnd);
        if (!ScanMarkers(m_log, fromLog) || !fromLog.ok() || !ScanMarkers(m_backup, fromBackup) ||
            !fromBackup.ok())
            return false;
        if (HasConnectionMarker(line.c_str()) || HasSessionMarker(line.c_str())) {
            LineDigest digest;
            digest.Add(line.data(), line.size());
            Copied(digest);
            if (!m_out.Write(line.data(), line.size()))
                return false;
        }
        m_backupUnfinishedMissing = false;
        m_end = after;
        return m_log.StartAt(after) && !m_out.Failed();
    }

    // Reads the log on from where the last round ended to its last line end, for `rounds` rounds
    // at most, while other programs append.
    bool CatchUp(int rounds) {
        MarkerLineCopy copy(m_log, m_out, [&](const LineDigest& d) { Copied(d); });
        for (int round = 0; round < rounds; ++round) {
            const int64_t size = m_log.Length();
            const int64_t end = size < 0 ? -1 : LastLineEnd(m_log, m_end, size);
            if (end < 0)
                return false;
            m_size = size;
            if (end == m_end && round > 0)
                break;
            m_log.ReadOn(end);
            if (!ScanMarkers(m_log, copy) || !copy.ok() || m_out.Failed())
                return false;
            m_end = end;
        }
        return true;
    }

    bool CopyAsItIs(int64_t from, int64_t to) {
        std::string bytes(static_cast<size_t>(to - from), '\0');
        return m_log.ReadAt(from, bytes.data(), bytes.size()) == bytes.size() &&
               m_out.WriteRaw(bytes.data(), bytes.size());
    }

    // What follows the log's last line end goes along as it is, so that a writer's half line is
    // finished wherever its next bytes land. The swap takes the log only as it was read: one that
    // grew in the instant before is read on, and the swap tried again.
    Outcome Swap(FileIdentity log) {
        for (int attempt = 0;; ++attempt) {
            const int64_t tailStart = m_out.WriteOffset();
            if (!CopyAsItIs(m_end, m_size) || !m_out.Sync())
                return Failure(kCompactionFailed);
            // Making the new file durable takes long enough for a writer to append meanwhile;
            // that is read on while it lasts, so that little is left to the next compaction.
            if (attempt + 1 < kSwapAttempts && LogGrew()) {
                if (!m_out.Truncate(tailStart) || !CatchUp(1))
                    return Failure(kCompactionFailed);
                continue;
            }
            // A writer that still appends to the backup, having kept the log open since it
            // became the backup, would lose what it appends next.
            if (m_backup.IsOpen() && m_backup.Length() != m_backupIdentity.size)
                return Failure(kCompactionFailed);
            log.size = m_size;
            // Where a writer's line is cut, the next compaction puts it together again.
            SwapCut cut;
            if (!MakeSwapCut(m_log.Descriptor(), log, m_end, m_size, m_replacement.Descriptor(),
                             m_out.WriteOffset(), &cut) ||
                !RecordSwapCut(m_replacement.Descriptor(), cut))
                ForgetSwapCut(m_replacement.Descriptor());
            return Reported(m_replacement.ReplaceKeepingOld(m_paths.log, log, m_paths.backup,
                                                            m_backupIdentity));
        }
    }

    // The log at its name is still the file read, and longer than it was.
    bool LogGrew() {
        struct stat now;
        return IsAt(m_paths.log, m_log.Descriptor(), &now) && now.st_size > m_size;
    }

    Outcome Reported(SwapOutcome swap) {
        switch (swap) {
        case SwapOutcome::Swapped:
            return Outcome{kCompacted, MB_ICONINFORMATION, Focus::Unchanged, true};
        case SwapOutcome::SwappedIncomplete:
            KeepWhatOnlyTheNewFileHolds();
            return Failure(kCompactionFailed);
        default:
            return Failure(kCompactionFailed);
        }
    }

    // Without an exchange, a file that another program put at the log's name in the instant it
    // was free keeps the name. The new file then holds nothing of its own but the lines carried
    // from the old backup, which is gone: it takes the backup's place, with whatever was appended
    // to the old log after it was read, the old log's marker lines being its own.
    void KeepWhatOnlyTheNewFileHolds() {
        if (IsSwappedIn())
            return;
        if (!m_carried) {
            sys::Unlink(m_paths.temporary.c_str());
            return;
        }
        struct stat atBackup, log;
        if (sys::Lstat(m_paths.backup.c_str(), &atBackup) != 0) {
            if (errno == ENOENT)
                sys::RenameNoReplace(m_paths.temporary.c_str(), m_paths.backup.c_str());
            return;
        }
        if (IsAt(m_paths.backup, m_log.Descriptor(), &log) && CopyAsItIs(m_size, log.st_size) &&
            m_out.Sync())
            sys::RenameReplace(m_paths.temporary.c_str(), m_paths.backup.c_str());
    }

    bool IsSwappedIn() const {
        struct stat ours;
        return IsAt(m_paths.log, m_replacement.Descriptor(), &ours);
    }

    TextStream& m_log;
    const CompactionPaths& m_sjis;
    const NativePaths& m_paths;
    FileReplacement m_replacement;
    TextStream m_out;
    TextStream m_backup;
    FileIdentity m_backupIdentity; // none where there is no backup
    bool m_backupHasMarkers = false;
    LineDigest m_backupLast;
    bool m_backupLastCopied = false;
    bool m_backupUnfinishedMissing = false;
    bool m_carried = false;
    std::optional<SwapCut> m_cut; // where the last swap cut the log, if it still holds
    int64_t m_end = 0;            // the log's bytes read, up to a line end
    int64_t m_size = 0;           // the log's length when last looked at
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
