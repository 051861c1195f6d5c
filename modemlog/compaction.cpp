#include "modemlog/compaction.h"

#include <cstdint>
#include <cstring>

#include "modemlog/markers.h"
#include "platform/file_ops.h"
#include "platform/path_split.h"
#include "platform/text_stream.h"

namespace {

const char kLogNotFound[] =
    "\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xdd\x82\xc2"
    "\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42"; // ログファイルがみつかりません。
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
constexpr int kPieceSize = 256;
constexpr size_t kFullPiece = kPieceSize - 1;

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

// The piece's length in bytes, NUL bytes inside it counted: the buffer is filled with non-NUL
// bytes before the read, so the last NUL is the terminator.
size_t PieceLength(const char* piece) {
    return static_cast<size_t>(static_cast<const char*>(memrchr(piece, '\0', kPieceSize)) - piece);
}

// Copies the lines that have a marker in any of their pieces, each whole with its line end. The
// pieces of a long line are written as they come and taken back if the line ends without one.
bool CopyMarkerLines(TextStream& log, TextStream& temporary) {
    char piece[kPieceSize];
    bool midLine = false;    // the last piece did not end its line
    bool lineMarked = false; // a piece of the current line carried a marker
    int64_t lineStart = 0;   // where the current line's tentative bytes begin
    for (;;) {
        std::memset(piece, 1, sizeof piece);
        if (!log.GetLine(piece, kPieceSize))
            break;
        const size_t length = PieceLength(piece);
        const bool endsLine = length < kFullPiece || piece[length - 1] == '\n';
        if (!midLine)
            lineMarked = false;
        if (!lineMarked)
            lineMarked = HasAnyMarker(piece);
        if (!midLine && !endsLine && !lineMarked) {
            lineStart = temporary.Tell();
            if (lineStart < 0)
                return false;
        }
        if ((lineMarked || !endsLine) && !temporary.Write(piece, length))
            return false;
        if (endsLine && midLine && !lineMarked && !temporary.Truncate(lineStart))
            return false;
        midLine = !endsLine;
    }
    if (midLine && !lineMarked && !temporary.Truncate(lineStart))
        return false;
    return !log.Failed() && !temporary.Failed();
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
