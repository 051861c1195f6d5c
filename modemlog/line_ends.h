#pragma once

#include <cstdint>

#include "platform/text_stream.h"

// Line ends found in a file as it lies on disk, read through a small buffer once each.

// Offset just past the last LF in [from, size), `from` where there is none, -1 on a read error.
int64_t LastLineEnd(TextStream& file, int64_t from, int64_t size);

// Offset just past the first LF in [from, size), -1 where there is none or on a read error.
int64_t FirstLineEnd(TextStream& file, int64_t from, int64_t size);
