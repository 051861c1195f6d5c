/*
 * Does the reads of mapped log bytes that may fault, each with its arguments and results in one
 * struct behind a void pointer. As a fault jumps out of the function, nothing here owns memory or
 * needs a destructor to run.
 */
#include "modemlog/window_reads.h"

#include <cstring>

void FindLastLineEnd(void* lastLineEnd) {
    LastLineEnd& r = *static_cast<LastLineEnd*>(lastLineEnd);
    const void* lf = memrchr(r.begin, '\n', size_t(r.end - r.begin));
    r.found = lf ? static_cast<const char*>(lf) + 1 : nullptr;
}

void FindMarkerPieces(void* markerPieces) {
    MarkerPieces& r = *static_cast<MarkerPieces*>(markerPieces);
    r.found = FindMarkerLines(r.from, r.end, r.lines, kLineBatch, r.filter);
    size_t i = 0;
    // Stops at the first line that is not one piece, so copied may be less than found and the
    // caller has the rest to deal with.
    for (; i < r.found && IsOnePiece(r.lines[i]); ++i) {
        const MarkerLine& line = r.lines[i];
        const size_t size = TextModeSize(line);
        r.sizes[i] = size;
        // kMarkerSearchSlack bytes follow the lines searched: a short line goes as one copy of a
        // constant size, without a call.
        if (size <= kMarkerSearchSlack)
            std::memcpy(r.pieces[i], line.begin, kMarkerSearchSlack);
        else
            std::memcpy(r.pieces[i], line.begin, size - 1);
        // The short copy also brings bytes from beyond the text; these two stores end the piece.
        // For "abc", CR, LF the size is 4: the LF lands on the CR at index 3 and the NUL at index
        // 4.
        r.pieces[i][size - 1] = '\n';
        r.pieces[i][size] = '\0';
    }
    // Set last, so after a fault during the copying it does not hold this batch's count.
    r.copied = i;
}

void CopyBytes(void* byteCopy) {
    const ByteCopy& r = *static_cast<const ByteCopy*>(byteCopy);
    std::memcpy(r.to, r.from, r.size);
}
