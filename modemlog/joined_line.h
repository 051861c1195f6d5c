#pragma once

#include <cstdint>
#include <vector>

#include "platform/text_stream.h"

// Bytes [from, to) of a file as they lie on disk.
struct ByteRange {
    TextStream* file;
    int64_t from, to;
};

// A line whose bytes lie in several ranges, one after the other, ending in its LF, or in none where
// `addLineEnd` gives it one: written to `out` whole, in text mode, where one of the pieces that
// fgets would cut it into carries a marker. Reads through a small buffer, however long the line.
// False on a read or write error.
bool CopyJoinedLine(const std::vector<ByteRange>& ranges, bool addLineEnd, TextStream& out);
