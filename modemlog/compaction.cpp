#include "modemlog/compaction.h"

#include <algorithm>
#include <cstdint>

#include "modemlog/marker_scanner.h"
#include "modemlog/messages.h"
#include "platform/file_ops.h"
#include "platform/file_rewrite.h"
#include "platform/max_path.h"
#include "platform/path_split.h"
#include "platform/text_stream.h"

namespace {

Outcome Failure(const char* text, Focus focus = Focus::Unchanged) {
    return Outcome{text, MB_ICONSTOP, focus, false};
}

// Where the swap would delete, empty or rename the log onto itself, or where a derived path would
// have to be cut short. A backup that is a second hard link of the log is only a name to delete:
// an interrupted run leaves one.
bool UnsafePaths(const std::string& logPath, const CompactionPaths& paths) {
    if (paths.temporary.size() > kMaxPathBytes || paths.backup.size() > kMaxPathBytes)
        return true;
    return paths.temporary == logPath || paths.backup == logPath ||
           IsSameFile(logPath, paths.temporary) || IsSameName(logPath, paths.backup);
}

// Copies the lines that have a marker in any of their pieces, each whole with its line end. Of a
// line too long to be judged at once nothing is written until a marker turns up in it; the part
// before is then read again from the log, so that a long line without one never takes disk space.
class MarkerLineCopy : public MarkerVisitor {
public:
    MarkerLineCopy(TextStream& log, TextStream& out) : m_log(log), m_out(out) {}

    void Piece(const char*, bool, bool) override { m_lineHasMarker = true; }

    void LongLineStart(int64_t offset) override { m_heldFrom = offset; }

    void LineBytes(const char* data, size_t size) override {
        if (!m_lineHasMarker) {
            m_held += size;
            return;
        }
        if (m_held > 0)
            CopyHeldBytes();
        m_ok = m_ok && m_out.Write(data, size);
    }

    void LineEnd(bool) override {
        m_lineHasMarker = false;
        m_heldFrom = -1;
        m_held = 0;
    }

    bool ok() const { return m_ok; }

private:
    // A long line holds no LF before its end, so its bytes on disk are its text-mode bytes.
    void CopyHeldBytes() {
        char buffer[64 * 1024];
        for (int64_t at = m_heldFrom; m_ok && m_held > 0;) {
            const size_t n = m_log.ReadAt(at, buffer, std::min(sizeof buffer, m_held));
            m_ok = n > 0 && m_out.Write(buffer, n);
            at += static_cast<int64_t>(n);
            m_held -= n;
        }
        m_ok = m_ok && m_heldFrom >= 0;
        m_held = 0;
    }

    TextStream& m_log;
    TextStream& m_out;
    bool m_lineHasMarker = false;
    int64_t m_heldFrom = -1;
    size_t m_held = 0;
    bool m_ok = true;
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

    FileRewrite rewrite;
    if (!rewrite.OpenSource(log))
        return Failure(kLogNotFound, Focus::LogFile);
    if (UnsafePaths(log, paths) || !rewrite.Lock())
        return Failure(kCompactionFailed);
    if (!rewrite.CreateReplacement(paths.temporary))
        return Failure(kNoTemporary);

    MarkerLineCopy copy(rewrite.source(), rewrite.replacement());
    const auto copyOn = [&] {
        return ScanMarkers(rewrite.source(), copy) && copy.ok() && !rewrite.replacement().Failed();
    };
    // A short copy must never replace the log.
    if (!rewrite.Swap(paths.backup, copyOn))
        return Failure(kCompactionFailed);
    return Outcome{kCompacted, MB_ICONINFORMATION, Focus::Unchanged, true};
}
