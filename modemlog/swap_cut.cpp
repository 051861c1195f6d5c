/*
 * Keeps, in an extended attribute of a new log file, a note of which byte range of an old file
 * also stands in the new one, and accepts it later only if both files still bear it out.
 * MakeSwapCut fills the record with two digests, RecordSwapCut stores it as text, and ReadSwapCut
 * parses it, compares the bytes and runs MakeSwapCut again to compare the digests. JoinedLine puts
 * together a line that begins in the backup and ends in the log.
 */
#include "modemlog/swap_cut.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "modemlog/line_digest.h"
#include "modemlog/marker_search.h"
#include "platform/syscalls.h"

namespace {

constexpr const char* kAttribute = "user.dialtally.cut";

bool SameBytes(TextStream& a, int64_t atA, TextStream& b, int64_t atB, int64_t size) {
    char x[4096], y[4096];
    while (size > 0) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(size, sizeof x));
        // A short read counts as a difference, so a range running past either file's end fails.
        if (a.ReadAt(atA, x, n) != n || b.ReadAt(atB, y, n) != n ||
            std::string_view(x, n) != std::string_view(y, n))
            return false;
        atA += static_cast<int64_t>(n);
        atB += static_cast<int64_t>(n);
        size -= static_cast<int64_t>(n);
    }
    return true;
}

// Digests at most the last kCutWindow bytes before `end`; an `end` of 0 reads nothing and still
// succeeds.
bool WindowDigest(int fd, int64_t end, uint64_t* digest) {
    const int64_t begin = std::max<int64_t>(0, end - kCutWindow);
    std::string bytes(static_cast<size_t>(end - begin), '\0');
    if (!bytes.empty() &&
        sys::Pread(fd, bytes.data(), bytes.size(), begin) != static_cast<ssize_t>(bytes.size()))
        return false;
    LineDigest d;
    d.Add(bytes.data(), bytes.size());
    *digest = d.hash ^ d.pending;
    return true;
}

} // namespace

bool MakeSwapCut(int oldFd, const FileIdentity& old, int64_t oldFrom, int64_t oldEnd, int newFd,
                 int64_t newEnd, SwapCut* cut) {
    *cut = SwapCut{old.device, old.inode, oldFrom, oldEnd, newEnd};
    return WindowDigest(oldFd, oldEnd, &cut->oldDigest) &&
           WindowDigest(newFd, newEnd, &cut->newDigest);
}

bool RecordSwapCut(int newFileFd, const SwapCut& cut) {
    char value[160];
    // ReadSwapCut's sscanf format must match this one, the leading 1 included. The longest value
    // is 140 characters, so it is never truncated and fits the reader's 159.
    const int size = std::snprintf(
        value, sizeof value, "1 %ju %ju %" PRId64 " %" PRId64 " %" PRId64 " %" PRIx64 " %" PRIx64,
        static_cast<uintmax_t>(cut.device), static_cast<uintmax_t>(cut.inode), cut.oldFrom,
        cut.oldEnd, cut.newEnd, cut.oldDigest, cut.newDigest);
    return size > 0 && sys::Fsetxattr(newFileFd, kAttribute, value, static_cast<size_t>(size)) == 0;
}

void ForgetSwapCut(int newFileFd) {
    sys::Fremovexattr(newFileFd, kAttribute);
}

std::optional<SwapCut> ReadSwapCut(TextStream& log, TextStream& backup,
                                   const FileIdentity& backupIdentity) {
    char value[160];
    const ssize_t size = sys::Fgetxattr(log.Descriptor(), kAttribute, value, sizeof value - 1);
    if (size <= 0 || !backupIdentity.exists)
        return std::nullopt;
    value[size] = '\0';
    uintmax_t device, inode;
    SwapCut cut;
    if (std::sscanf(value, "1 %ju %ju %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNx64 " %" SCNx64,
                    &device, &inode, &cut.oldFrom, &cut.oldEnd, &cut.newEnd, &cut.oldDigest,
                    &cut.newDigest) != 7)
        return std::nullopt;
    cut.device = static_cast<dev_t>(device);
    cut.inode = static_cast<ino_t>(inode);
    const int64_t copied = cut.oldEnd - cut.oldFrom;
    // Stays an LF when NewFrom() is 0, as the file's start begins a line without a byte before it
    // to read.
    char before = '\n';
    // An old file that was empty is told from one written anew by nothing.
    const bool fits = cut.oldFrom >= 0 && copied >= 0 && cut.NewFrom() >= 0 && cut.oldEnd > 0 &&
                      cut.oldEnd <= backupIdentity.size && cut.newEnd <= log.Length();
    // The copied bytes begin a line in the new file, and are still the same in both.
    if (!fits || cut.device != backupIdentity.device || cut.inode != backupIdentity.inode ||
        (cut.NewFrom() > 0 && log.ReadAt(cut.NewFrom() - 1, &before, 1) != 1) || before != '\n' ||
        !SameBytes(backup, cut.oldFrom, log, cut.NewFrom(), copied))
        return std::nullopt;
    SwapCut now;
    // The digest windows may reach back before the copied range, to bytes that SameBytes did not
    // compare.
    if (!MakeSwapCut(backup.Descriptor(), backupIdentity, cut.oldFrom, cut.oldEnd, log.Descriptor(),
                     cut.newEnd, &now) ||
        now.oldDigest != cut.oldDigest || now.newDigest != cut.newDigest)
        return std::nullopt;
    return cut;
}

// Needs from <= to. `after` is a raw log offset: with resume 1000 and the LF at index 9 it becomes
// 1010, even if a CR is dropped.
bool JoinedLine(TextStream& backup, int64_t from, int64_t to, TextStream& log, int64_t resume,
                int64_t logSize, std::string* line, int64_t* after) {
    if (to - from > static_cast<int64_t>(kPieceBytes))
        return false;
    line->assign(static_cast<size_t>(to - from), '\0');
    if (backup.ReadAt(from, line->data(), line->size()) != line->size())
        return false;
    char buffer[kPieceBytes + 2];
    const size_t want = static_cast<size_t>(
        std::max<int64_t>(0, std::min<int64_t>(logSize - resume, sizeof buffer)));
    const size_t got = want > 0 ? log.ReadAt(resume, buffer, want) : 0;
    const size_t lf = std::string_view(buffer, got).find('\n');
    if (lf == std::string_view::npos)
        return false;
    line->append(buffer, lf + 1);
    *after = resume + static_cast<int64_t>(lf) + 1;
    // Done only after joining, since the CR may be the backup's last byte and the LF the log's
    // first.
    if (line->size() >= 2 && (*line)[line->size() - 2] == '\r')
        line->erase(line->size() - 2, 1);
    return line->size() <= kPieceBytes;
}
