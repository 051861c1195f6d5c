#pragma once

#include <cstdint>

#include "modemlog/line_digest.h"
#include "platform/text_stream.h"

// What a compaction must know of the previous backup before it may delete it: a writer that kept
// the old log open appended to the backup after the swap, and a log rotated or created anew holds
// none of it, so the backup can hold marker lines that the log does not.

// Offset just past the last LF in [from, size) of the file on disk, `from` where there is none,
// -1 on a read error.
int64_t LastLineEnd(TextStream& file, int64_t from, int64_t size);

// The last marker line among the file's finished lines, those ending in LF, read back from its
// end: the one the compaction that made the backup copied last, unless lines came after it.
// `*found` is false where there is none; false on a read error.
bool FindLastMarkerLine(TextStream& file, bool* found, LineDigest* last);

// Puts into `out` (written so far, and readable through `outFd`), right after the last of its
// lines that is a marker line of `backup`, the marker lines of `backup` that follow that one; all
// of them, at the start, where `out` holds none. With `unfinished`, the bytes after the backup's
// last line end follow them, given a line end, since their writer will never finish them in the
// log. False on an error.
bool CarryMissingLines(TextStream& backup, TextStream& out, int outFd, bool unfinished);

// Whether each marker line among the finished lines of `file` is a line of `log` too. False on a
// read error.
bool MarkerLinesHeldBy(TextStream& file, TextStream& log, bool* held);

// Whether the bytes after the last line end of `backup`, a line its writer has not finished, are
// in `log` where a compaction carried them: at its end, or right after `lastMarkerLine` (what
// FindLastMarkerLine gave for the backup, null where it found none). False on a read error.
bool UnfinishedLineHeldBy(TextStream& backup, const LineDigest* lastMarkerLine, TextStream& log,
                          bool* held);
