#include "modemlog/backup_lines.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "modemlog/marker_line_copy.h"
#include "modemlog/marker_scanner.h"
#include "platform/syscalls.h"

namespace {

struct DigestHash {
    size_t operator()(const LineDigest& d) const {
        return d.hash ^ (d.oddHash * 0xD6E8FEB86659FD93ull) ^ (d.length * 0x9E3779B97F4A7C15ull) ^
               (d.pending * 0xC2B2AE3D27D4EB4Full);
    }
};

// The digest of every marker line, in file order, as copying it would write it.
class MarkerLineDigests : public MarkerVisitor {
public:
    explicit MarkerLineDigests(std::function<void(const LineDigest&)> each)
        : m_each(std::move(each)) {}

    void Piece(const char*, bool, bool) override {}
    void LineBytes(const char* data, size_t size) override { m_digest.Add(data, size); }
    void LineEnd(bool hadMarker) override {
        if (hadMarker)
            m_each(m_digest);
        m_digest = LineDigest{};
    }

private:
    std::function<void(const LineDigest&)> m_each;
    LineDigest m_digest;
};

// Scans the file's finished lines from `from` on.
bool ScanFinishedLines(TextStream& file, int64_t from, MarkerVisitor& visitor) {
    const int64_t size = file.Length();
    const int64_t end = size < 0 ? -1 : LastLineEnd(file, from, size);
    if (end < 0 || !file.StartAt(from))
        return false;
    file.ReadOn(end);
    return ScanMarkers(file, visitor);
}

// Each finished line of the file in [0, size), as text mode reads it, with the offset on disk
// just past it.
bool ForEachLine(int fd, int64_t size,
                 const std::function<bool(const LineDigest&, int64_t end)>& each) {
    char buffer[64 * 1024];
    LineDigest line;
    bool pendingCr = false;
    for (int64_t at = 0; at < size;) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(size - at, sizeof buffer));
        const ssize_t n = sys::Pread(fd, buffer, want, at);
        if (n <= 0)
            return false;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (pendingCr && c != '\n')
                line.Add("\r", 1);
            pendingCr = c == '\r';
            if (pendingCr)
                continue;
            line.Add(&c, 1);
            if (c == '\n') {
                if (!each(line, at + i + 1))
                    return true;
                line = LineDigest{};
            }
        }
        at += n;
    }
    return true;
}

// The bytes after the file's last line end: a line its writer has not finished, or none.
bool UnfinishedLine(TextStream& file, std::string* line) {
    const int64_t size = file.Length();
    const int64_t end = size < 0 ? -1 : LastLineEnd(file, 0, size);
    if (end < 0)
        return false;
    line->assign(static_cast<size_t>(size - end), '\0');
    return file.ReadAt(end, line->data(), line->size()) == line->size();
}

} // namespace

int64_t LastLineEnd(TextStream& file, int64_t from, int64_t size) {
    char buffer[4096];
    for (int64_t end = size; end > from;) {
        const int64_t begin = std::max<int64_t>(from, end - static_cast<int64_t>(sizeof buffer));
        const size_t want = static_cast<size_t>(end - begin);
        if (file.ReadAt(begin, buffer, want) != want)
            return -1;
        for (size_t i = want; i > 0; --i) {
            if (buffer[i - 1] == '\n')
                return begin + static_cast<int64_t>(i);
        }
        end = begin;
    }
    return from;
}

bool FindLastMarkerLine(TextStream& file, bool* found, LineDigest* last) {
    *found = false;
    const int64_t size = file.Length();
    if (size < 0)
        return false;
    MarkerLineDigests digests([&](const LineDigest& d) {
        *found = true;
        *last = d;
    });
    // Most backups end in a few lines after their last marker line; a window that finds none
    // grows until it does or holds the whole file.
    for (int64_t window = 64 << 10;; window *= 4) {
        int64_t from = std::max<int64_t>(0, size - window);
        if (from > 0) {
            // Lines are judged whole: the window starts after a line end.
            const int64_t lineEnd = LastLineEnd(file, 0, from);
            if (lineEnd < 0)
                return false;
            from = lineEnd;
        }
        if (!ScanFinishedLines(file, from, digests))
            return false;
        if (*found || from == 0)
            return true;
    }
}

bool CarryMissingLines(TextStream& backup, TextStream& out, int outFd, bool unfinished) {
    const int64_t written = out.WriteOffset();
    std::unordered_map<LineDigest, int64_t, DigestHash> ends;
    // What `out` wrote is whole lines, every one a marker line; the last of equal ones counts.
    const auto lineEnd = [&](const LineDigest& d, int64_t at) {
        ends[d] = at;
        return true;
    };
    if (!out.Sync() || !ForEachLine(outFd, written, lineEnd))
        return false;
    int64_t index = 0, anchor = -1, anchorEnd = 0;
    MarkerLineDigests find([&](const LineDigest& d) {
        if (const auto it = ends.find(d); it != ends.end()) {
            anchor = index;
            anchorEnd = it->second;
        }
        ++index;
    });
    if (!ScanFinishedLines(backup, 0, find))
        return false;
    std::string after(static_cast<size_t>(written - anchorEnd), '\0');
    if (!after.empty() && sys::Pread(outFd, after.data(), after.size(), anchorEnd) !=
                              static_cast<ssize_t>(after.size()))
        return false;
    MarkerLineCopy carry(backup, out, {}, anchor + 1);
    if (!out.Truncate(anchorEnd) || !ScanFinishedLines(backup, 0, carry) || !carry.ok())
        return false;
    if (unfinished) {
        std::string line;
        if (!UnfinishedLine(backup, &line))
            return false;
        // A CR that was to be the first half of a CR LF keeps its place.
        line += line.ends_with('\r') ? "\n" : "\r\n";
        if (!out.WriteRaw(line.data(), line.size()))
            return false;
    }
    return out.WriteRaw(after.data(), after.size());
}

bool MarkerLinesHeldBy(TextStream& file, TextStream& log, bool* held) {
    std::unordered_set<LineDigest, DigestHash> lines;
    MarkerLineDigests collect([&](const LineDigest& d) { lines.insert(d); });
    if (!ScanFinishedLines(log, 0, collect))
        return false;
    *held = true;
    MarkerLineDigests check([&](const LineDigest& d) { *held = *held && lines.contains(d); });
    return ScanFinishedLines(file, 0, check);
}

bool UnfinishedLineHeldBy(TextStream& backup, const LineDigest* lastMarkerLine, TextStream& log,
                          bool* held) {
    std::string line, logTail;
    if (!UnfinishedLine(backup, &line))
        return false;
    *held = line.empty();
    if (*held)
        return true;
    const int64_t logSize = log.Length();
    // The log still ends in it, as it did when it was copied.
    if (logSize < 0 || !UnfinishedLine(log, &logTail))
        return false;
    if (logTail == line)
        return *held = true;
    const bool found = lastMarkerLine != nullptr;
    // The compaction put it right after the last of the lines it copied before it.
    int64_t at = 0;
    if (found && !ForEachLine(log.Descriptor(), logSize, [&](const LineDigest& d, int64_t lineEnd) {
            if (d == *lastMarkerLine)
                at = lineEnd;
            return true;
        }))
        return false;
    std::string there(line.size(), '\0');
    *held = (!found || at > 0) && log.ReadAt(at, there.data(), there.size()) == there.size() &&
            there == line;
    return true;
}
