#pragma once

#include <cstddef>

#include "modemlog/marker_search.h"

class MonthFilter;

// What the scan of a mapped log runs inside GuardedRead (platform/mapped_window.h), each a read
// of the window's bytes into memory of the caller's: a fault there jumps out of them. They and
// the search they run call nothing but the C library's byte functions (memchr, memrchr, memcmp,
// memcpy), which the test guarded_reads_call_only_the_c_library holds them to; the caller
// allocates and judges outside.

// Marker lines found in one guarded search. Many, since the next search masks again the rest of
// the chunk where a full batch stopped: the lines of a dense log then span several chunks.
inline constexpr size_t kLineBatch = 256;

// The byte after the last LF of [begin, end), or null where it holds none.
struct LastLineEnd {
    const char* begin;
    const char* end;
    const char* found;
};
void FindLastLineEnd(void* lastLineEnd);

// FindMarkerLines over [from, end), and the lines of one piece from the first on, up to the first
// that is not one piece, copied out as the pieces that fgets would give. `end` has
// kMarkerSearchSlack readable bytes after it, as the search needs.
struct MarkerPieces {
    const char* from;
    const char* end;
    MonthFilter* filter;
    MarkerLine lines[kLineBatch];
    size_t found;
    size_t copied;
    char pieces[kLineBatch][kPieceBytes + 1]; // each NUL-terminated, its CR LF as LF
    size_t sizes[kLineBatch];
};
void FindMarkerPieces(void* markerPieces);

// A copy of bytes.
struct ByteCopy {
    const char* from;
    size_t size;
    char* to;
};
void CopyBytes(void* byteCopy);
