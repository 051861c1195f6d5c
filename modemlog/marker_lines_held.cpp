/*
 * Compares two files by the digests of their marker lines: one scan gathers the log's into a set,
 * a second looks up each of the other file's. Order and repeats don't count, so a line that stands
 * twice in the file and once in the log is held. A file without marker lines is held by any log.
 */
#include "modemlog/marker_lines_held.h"

#include <functional>
#include <unordered_set>

#include "modemlog/line_digest.h"
#include "modemlog/line_ends.h"
#include "modemlog/marker_scanner.h"

namespace {

// Mixes only fields that equality compares, so equal digests hash alike, as the set requires.
struct DigestHash {
    size_t operator()(const LineDigest& d) const {
        return d.hash ^ (d.oddHash * 0xD6E8FEB86659FD93ull) ^ (d.length * 0x9E3779B97F4A7C15ull) ^
               (d.pending * 0xC2B2AE3D27D4EB4Full);
    }
};

// The digest of every marker line, in file order, as copying it would write it.
class MarkerLineDigests : public MarkerLineVisitor {
public:
    explicit MarkerLineDigests(std::function<void(const LineDigest&)> each)
        : m_each(std::move(each)) {}

    void Line(const char* data, size_t size) override {
        // A whole line is one part that has its marker and ends the line; Part never reads the
        // offset, hence -1.
        Part(LongLinePart{data, size, true, true, -1});
    }
    void Part(const LongLinePart& part) override {
        m_digest.Add(part.data, part.size);
        if (!part.lineEnds)
            return;
        if (part.marker)
            m_each(m_digest);
        // Reset after unmarked lines too, or their bytes would leak into the next line's digest.
        m_digest = LineDigest{};
    }

private:
    std::function<void(const LineDigest&)> m_each;
    LineDigest m_digest;
};

bool ScanFinishedLines(TextStream& file, MarkerLineVisitor& visitor) {
    const int64_t size = file.Length();
    // Stops after the last LF, leaving out an unfinished last line; without any LF the range is
    // empty.
    const int64_t end = size < 0 ? -1 : LastLineEnd(file, 0, size);
    return end >= 0 && file.ReadBetween(0, end) && ScanMarkerLines(file, visitor);
}

} // namespace

std::optional<bool> MarkerLinesHeldBy(TextStream& file, TextStream& log) {
    std::unordered_set<LineDigest, DigestHash> lines;
    MarkerLineDigests collect([&](const LineDigest& d) { lines.insert(d); });
    if (!ScanFinishedLines(log, collect))
        return std::nullopt;
    bool held = true;
    MarkerLineDigests check([&](const LineDigest& d) { held = held && lines.contains(d); });
    if (!ScanFinishedLines(file, check))
        return std::nullopt;
    return held;
}
