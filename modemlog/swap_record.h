#pragma once

#include <cstdint>
#include <optional>

#include "platform/text_stream.h"

// What the old log held when a compaction swapped it away, kept with it as it becomes the backup,
// so that the next compaction knows exactly which of the backup's bytes a writer that kept the old
// file open put there afterwards: those after `read`. The old file's bytes [lineStart, read), the
// start of a line its writer had not finished, also end the new file, which was `newEnd` long.
// The digests of the bytes before each length tell a file written anew, which may keep its
// attributes, from the one swapped.
struct SwapRecord {
    int64_t lineStart = 0, read = 0, newEnd = 0;
    uint64_t oldDigest = 0, newDigest = 0;
};

// The record of a swap about to be made; false on a read error.
bool MakeSwapRecord(int oldFd, int64_t lineStart, int64_t read, int newFd, int64_t newEnd,
                    SwapRecord* record);

// Kept on the old file as an extended attribute, which `cp -a` and `rsync -X` carry along. False
// where the file system keeps none, or it could not be stored.
bool StoreSwapRecord(int oldFd, const SwapRecord& record);
// Where the swap did not happen after all.
void ForgetSwapRecord(int oldFd);

// The backup's bytes written after its swap, and where they belong in the log: after the log's
// first `logBefore` bytes, which end at a line start, and before its bytes from `logResume` on.
// `from` is a line start of the backup: the bytes [from, the record's read) are the line that the
// swap cut, which the log holds at [logBefore, logResume) where it still holds what it held then.
// Where it does not (emptied, edited, another file), the late lines go before all of the log's,
// and `joined` is false: a line they leave unfinished is given a line end.
struct LateBytes {
    int64_t from = 0, to = 0;
    int64_t logBefore = 0, logResume = 0;
    bool joined = false;
};

// Nothing where the backup holds nothing written after its swap, or holds no record of one that
// still describes it.
std::optional<LateBytes> FindLateBytes(TextStream& backup, int64_t backupSize, TextStream& log,
                                       int64_t logSize);
