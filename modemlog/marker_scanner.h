#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text_stream.h"

class MonthFilter;

// Finds, in file order, the line pieces of a log that carry a marker, with exactly the result of
// reading the log with fgets into 256 bytes in text mode and searching each piece with strstr,
// but by searching whole blocks at once: lines without a marker are never looked at one by one.

// A piece that carries a marker; small enough to be passed in registers.
struct MarkerPiece {
    const char* text; // NUL-terminated, at most 255 bytes, as fgets delivers it
    // Where the piece is its whole line, as nearly every marker line is: its size, its LF the
    // last byte and no NUL in it. Else 0.
    unsigned lineSize;
    unsigned kinds; // MarkerKind bits of the marker texts in it
};

class MarkerVisitor {
public:
    virtual ~MarkerVisitor() = default;
    virtual void Piece(MarkerPiece piece) = 0;
};

// Reads the stream to its end; false when a read error ended it early. With a filter, a piece
// that it rejects is not handed on, and most lines of a rejected month are never looked at.
bool ScanMarkers(TextStream& log, MarkerVisitor& visitor, MonthFilter* filter = nullptr);

// Bytes of a line longer than the scan's block, in text-mode form.
struct LongLinePart {
    const char* data;
    size_t size;
    bool marker;      // a marker piece stood in these bytes or before them in the line
    bool lineEnds;    // the line's last bytes; `marker` then tells whether it had a marker at all
    int64_t lineFrom; // where the line begins in the file, in bytes on disk
};

// The lines that have a marker in any of their pieces, in text-mode form (their CR LF read as LF).
class MarkerLineVisitor {
public:
    virtual ~MarkerLineVisitor() = default;
    // A marker line, whole: its LF is its last byte, unless it ends the file without one.
    virtual void Line(const char* data, size_t size) = 0;
    // A line too long to be judged at once comes in parts as it is read, from its first on,
    // whether or not a marker turns up in it.
    virtual void Part(const LongLinePart& part) = 0;
};

// Reads the stream to its end, as ScanMarkers, handing on each marker line.
bool ScanMarkerLines(TextStream& log, MarkerLineVisitor& visitor);
