#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text_stream.h"

class MonthFilter;

// Finds, in file order, the line pieces of a log that carry a marker, with exactly the result of
// reading the log with fgets into 256 bytes in text mode and searching each piece with strstr,
// but by searching whole blocks at once: lines without a marker are never looked at one by one.
class MarkerVisitor {
public:
    virtual ~MarkerVisitor() = default;

    // A piece carrying a marker: NUL-terminated, at most 255 bytes, as fgets delivers it.
    virtual void Piece(const char* piece, bool connection, bool session) = 0;

    // A line of ordinary length with a marker, which is its one piece: Piece, LineBytes and
    // LineEnd at once, in one call for the many marker lines of a dense log. Such a line has
    // passed the PieceFilter already.
    virtual void WholeLine(const char* piece, size_t size, bool connection, bool session) {
        Piece(piece, connection, session);
        LineBytes(piece, size);
        LineEnd(true);
    }

    // Where every piece that this visitor takes must pass a filter: the scan may then leave out
    // unseen any line of one piece that the filter rejects.
    virtual MonthFilter* PieceFilter() { return nullptr; }

    // The bytes of a line that has, or may yet turn out to have, a marker piece, in text-mode form
    // (its CR LF read as LF), in one or more calls; then LineEnd says whether it had one.
    // Lines of ordinary length come whole and only when they have a marker piece.
    virtual void LineBytes(const char* /*data*/, size_t /*size*/) {}
    // Comes before the bytes of a line too long to be judged at once: where in the file, counted
    // in bytes on disk, it begins. Its first bytes may then come before it is known to have a
    // marker piece.
    virtual void LongLineStart(int64_t /*offset*/) {}
    virtual void LineEnd(bool /*hadMarker*/) {}
};

// Reads the stream to its end; false when a read error ended it early.
bool ScanMarkers(TextStream& log, MarkerVisitor& visitor);
