/*
 * Remembers, in an extended attribute of the old log, how far it had been read when it was swapped
 * out, and later finds what was appended to it after that. MakeSwapRecord takes the digests before
 * the swap and StoreSwapRecord writes them as one line of text. FindLateBytes reads that line back
 * from the backup, checks it first against the backup and then against the log, and answers with
 * the byte ranges to put together.
 */
#include "modemlog/swap_record.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "modemlog/line_digest.h"
#include "platform/read_all.h"
#include "platform/syscalls.h"

namespace {

constexpr const char* kAttribute = "user.dialtally.swap";
constexpr int64_t kDigestWindow = 64 * 1024;

// Of the bytes before `end`, as far back as kDigestWindow, and the length itself.
bool WindowDigest(int fd, int64_t end, uint64_t* digest) {
    char buffer[kDigestWindow];
    // A file shorter than the window is digested from its start: an end of 1000 gives [0, 1000),
    // an end of 100000 gives [34464, 100000).
    const int64_t begin = std::max<int64_t>(0, end - kDigestWindow);
    const size_t size = static_cast<size_t>(end - begin);
    // A short read counts as failure, since a digest of fewer bytes would describe another range.
    if (ReadAllAt(fd, buffer, size, begin) != static_cast<ssize_t>(size))
        return false;
    LineDigest d;
    d.Add(buffer, size);
    *digest = d.hash ^ (d.oddHash * 0x9E3779B97F4A7C15ull) ^ d.pending ^ static_cast<uint64_t>(end);
    return true;
}

// Compares block by block, so that a line of whatever length needs only two small buffers. A short
// read on either side counts as a difference; a size of 0 is equal.
bool SameBytes(TextStream& a, int64_t atA, TextStream& b, int64_t atB, int64_t size) {
    char x[4096], y[4096];
    while (size > 0) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(size, sizeof x));
        if (a.ReadAt(atA, x, n) != n || b.ReadAt(atB, y, n) != n ||
            std::string_view(x, n) != std::string_view(y, n))
            return false;
        atA += static_cast<int64_t>(n);
        atB += static_cast<int64_t>(n);
        size -= static_cast<int64_t>(n);
    }
    return true;
}

std::optional<SwapRecord> ReadSwapRecord(int fd) {
    char value[160];
    // One byte is held back for the NUL set below, which sscanf needs because the attribute is
    // stored without one.
    const ssize_t size = sys::Fgetxattr(fd, kAttribute, value, sizeof value - 1);
    if (size <= 0)
        return std::nullopt;
    value[size] = '\0';
    SwapRecord r;
    // Must mirror the format in StoreSwapRecord, the leading 1 included: other text there stops
    // the conversions short of five. The range checks keep both the cut line's length and its
    // place in the new file from going negative.
    if (std::sscanf(value, "1 %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNx64 " %" SCNx64,
                    &r.lineStart, &r.read, &r.newEnd, &r.oldDigest, &r.newDigest) != 5 ||
        r.lineStart < 0 || r.read < r.lineStart || r.newEnd < r.read - r.lineStart)
        return std::nullopt;
    return r;
}

// The log still holds, before the record's newEnd, what it held at the swap: the cut line's start
// where the old file had it, after a line end.
bool LogAsAtTheSwap(TextStream& backup, TextStream& log, int64_t logSize, const SwapRecord& r) {
    const int64_t cutLine = r.read - r.lineStart;
    // Where the cut line begins in the log: with lineStart 900, read 1000 and newEnd 400 the line
    // is 100 bytes long and begins at 300.
    const int64_t before = r.newEnd - cutLine;
    char lf = '\n';
    uint64_t digest;
    // The length is tested first, so that the reads after it stay within the log. A cut line at
    // offset 0 has no line end before it to look for.
    return r.newEnd <= logSize &&
           (before == 0 || (log.ReadAt(before - 1, &lf, 1) == 1 && lf == '\n')) &&
           WindowDigest(log.Descriptor(), r.newEnd, &digest) && digest == r.newDigest &&
           SameBytes(backup, r.lineStart, log, before, cutLine);
}

} // namespace

bool MakeSwapRecord(int oldFd, int64_t lineStart, int64_t read, int newFd, int64_t newEnd,
                    SwapRecord* record) {
    *record = SwapRecord{lineStart, read, newEnd};
    return WindowDigest(oldFd, read, &record->oldDigest) &&
           WindowDigest(newFd, newEnd, &record->newDigest);
}

bool StoreSwapRecord(int oldFd, const SwapRecord& r) {
    char value[160];
    const int size = std::snprintf(value, sizeof value,
                                   "1 %" PRId64 " %" PRId64 " %" PRId64 " %" PRIx64 " %" PRIx64,
                                   r.lineStart, r.read, r.newEnd, r.oldDigest, r.newDigest);
    // Stored without the terminating NUL, as size does not count it.
    return size > 0 && sys::Fsetxattr(oldFd, kAttribute, value, static_cast<size_t>(size)) == 0;
}

void ForgetSwapRecord(int oldFd) {
    sys::Fremovexattr(oldFd, kAttribute);
}

std::optional<LateBytes> FindLateBytes(TextStream& backup, int64_t backupSize, TextStream& log,
                                       int64_t logSize) {
    const std::optional<SwapRecord> r = ReadSwapRecord(backup.Descriptor());
    uint64_t digest;
    // A backup no longer than read has gained nothing. The digest is taken up to read and not to
    // the present end, so that appended bytes do not change it.
    if (!r || backupSize <= r->read || !WindowDigest(backup.Descriptor(), r->read, &digest) ||
        digest != r->oldDigest)
        return std::nullopt;
    if (LogAsAtTheSwap(backup, log, logSize, *r)) {
        const int64_t before = r->newEnd - (r->read - r->lineStart);
        // With lineStart 900, read 1000 and newEnd 400, the backup's bytes from 900 on replace the
        // log's [300, 400), so the cut line appears once, with its late ending.
        return LateBytes{r->lineStart, backupSize, before, r->newEnd, true};
    }
    return LateBytes{r->lineStart, backupSize, 0, 0, false};
}
