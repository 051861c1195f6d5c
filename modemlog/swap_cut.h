#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_replacement.h"
#include "platform/text_stream.h"

// Where a compaction's swap cut the log. The old file's bytes from `oldFrom` (its last line end
// then) to `oldEnd` were copied as they were to the end of the new file, which was `newEnd` long.
// A writer that had the old file open went on there after `oldEnd`; one that opened the log anew
// went on in the new file at `newEnd`. The bytes of a line written across the swap are then
// partly in the backup and partly in the log, and the next compaction puts them together again.
struct SwapCut {
    dev_t device = 0; // of the old file, the backup since
    ino_t inode = 0;
    int64_t oldFrom = 0, oldEnd = 0, newEnd = 0;
    // Of the bytes of each file before the cut, as far back as kCutWindow, so that a file written
    // anew in place, which keeps its attributes, is not taken for the one cut.
    uint64_t oldDigest = 0, newDigest = 0;

    // Where the copied bytes begin in the new file.
    int64_t NewFrom() const { return newEnd - (oldEnd - oldFrom); }
};

inline constexpr int64_t kCutWindow = 64 * 1024;

// The cut of a swap about to be made: false on a read error.
bool MakeSwapCut(int oldFd, const FileIdentity& old, int64_t oldFrom, int64_t oldEnd, int newFd,
                 int64_t newEnd, SwapCut* cut);

// Kept with the new file, as an extended attribute, which other programs copying the file keep
// too: whoever reads it checks it against both files. False where the file system has none, or it
// could not be stored.
bool RecordSwapCut(int newFileFd, const SwapCut& cut);
// Where none could be recorded: one copied from the old file with its other attributes names a
// cut that is not this one.
void ForgetSwapCut(int newFileFd);

// The cut recorded with the log, where it still describes the log and the backup as they are: the
// backup is the old file and holds the copied bytes, and the log holds them where they were put.
std::optional<SwapCut> ReadSwapCut(TextStream& log, TextStream& backup,
                                   const FileIdentity& backupIdentity);

// A line begun in the backup and finished in the log: the backup's bytes [from, to), then the
// log's from `resume` through their first line end, in text mode (CR LF as LF), as one fgets
// piece holds it; `*after` is where the log goes on. False where the log holds no line end after
// `resume` yet, or the line would not fit one piece.
bool JoinedLine(TextStream& backup, int64_t from, int64_t to, TextStream& log, int64_t resume,
                int64_t logSize, std::string* line, int64_t* after);
