#include "modemlog/compaction.h"

#include <cstdint>

#include "modemlog/marker_scanner.h"
#include "modemlog/messages.h"
#include "platform/file_ops.h"
#include "platform/path_split.h"
#include "platform/text_stream.h"

namespace {

const char kNoTemporary[] =
    "\x83\x65\x83\x93\x83\x7c\x83\x89\x83\x8a\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8d\xec\x90"
    "\xac"
    "\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42"; // テンポラリファイルが作成できません。
const char kCompactionFailed[] = "\x88\xb3\x8f\x6b\x8f\x88\x97\x9d\x82\xc9\x8e\xb8\x94\x73\x82\xb5"
                                 "\x82\xdc\x82\xb5\x82\xbd\x81\x42"; // 圧縮処理に失敗しました。
const char kCompacted[] =
    "\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x88\xb3\x8f\x6b"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42"; // ログファイルを圧縮しました。

constexpr size_t kMaxPath = 259;

Outcome Failure(const char* text, Focus focus = Focus::Unchanged) {
    return Outcome{text, MB_ICONSTOP, focus, false};
}

// Where the swap would delete, empty or rename the log onto itself, or where a derived path would
// have to be cut short.
bool UnsafePaths(const std::string& logPath, const CompactionPaths& paths) {
    if (paths.temporary.size() > kMaxPath || paths.backup.size() > kMaxPath)
        return true;
    return paths.temporary == logPath || paths.backup == logPath ||
           IsSameFile(logPath, paths.temporary) || IsSameFile(logPath, paths.backup);
}

// Copies the lines that have a marker in any of their pieces, each whole with its line end. A line
// too long to be judged at once is written as it comes and taken back if it ends without one.
class MarkerLineCopy : public MarkerVisitor {
public:
    explicit MarkerLineCopy(TextStream& out) : m_out(out) {}

    void Piece(const char*, bool, bool) override {}

    void LineBytes(const char* data, size_t size) override {
        if (m_lineStart < 0)
            m_lineStart = m_out.Tell();
        m_ok = m_ok && m_lineStart >= 0 && m_out.Write(data, size);
    }

    void LineEnd(bool hadMarker) override {
        if (!hadMarker)
            m_ok = m_ok && m_out.Truncate(m_lineStart);
        m_lineStart = -1;
    }

    bool ok() const { return m_ok; }

private:
    TextStream& m_out;
    int64_t m_lineStart = -1;
    bool m_ok = true;
};

bool CopyMarkerLines(TextStream& log, TextStream& temporary) {
    MarkerLineCopy copy(temporary);
    const bool read = ScanMarkers(log, copy);
    return read && copy.ok() && !temporary.Failed();
}

} // namespace

CompactionPaths MakeCompactionPaths(const std::string& logPath) {
    const PathParts parts = SplitPath(logPath);
    const std::string directory = parts.drive + parts.dir;
    return CompactionPaths{directory + "$DIALTLY.TMP", directory + parts.fname + ".BAK"};
}

Outcome CompactLog(const std::string& logPath) {
    const CompactionPaths paths = MakeCompactionPaths(logPath);

    TextStream log;
    if (!log.Open(logPath, "rt"))
        return Failure(kLogNotFound, Focus::LogFile);

    if (UnsafePaths(logPath, paths)) {
        log.Close();
        return Failure(kCompactionFailed);
    }

    TextStream temporary;
    if (!temporary.Open(paths.temporary, "wt")) {
        log.Close();
        return Failure(kNoTemporary);
    }

    const bool copied = CopyMarkerLines(log, temporary);
    log.Close();
    const bool closed = temporary.Close();
    // A short copy must never replace the log.
    if (!copied || !closed) {
        DeleteFileA(paths.temporary);
        return Failure(kCompactionFailed);
    }

    DeleteFileA(paths.backup);
    if (!MoveFileA(logPath, paths.backup) || !MoveFileA(paths.temporary, logPath)) {
        DeleteFileA(paths.temporary);
        return Failure(kCompactionFailed);
    }
    return Outcome{kCompacted, MB_ICONINFORMATION, Focus::Unchanged, true};
}
