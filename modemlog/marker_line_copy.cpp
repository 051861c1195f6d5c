/*
 * Writes marker lines out while digesting them, as the scanner hands them over whole or in parts.
 * After the first failure m_ok stays false, so nothing more is written or reported.
 */
#include "modemlog/marker_line_copy.h"

#include <algorithm>

void MarkerLineCopy::Line(const char* data, size_t size) {
    Write(data, size, true);
    LineEnd(true);
}

void MarkerLineCopy::Part(const LongLinePart& part) {
    if (!part.marker) {
        m_held += part.size;
    } else {
        // Held bytes run from the line's start up to this part, so they must go out first; m_held
        // is then 0 and later parts follow directly.
        if (m_held > 0)
            CopyHeldBytes(part.lineFrom);
        Write(part.data, part.size);
    }
    if (part.lineEnds)
        LineEnd(part.marker);
}

void MarkerLineCopy::LineEnd(bool hadMarker) {
    // Counted down only at the line's end, so that every part of a skipped line stays unwritten.
    if (hadMarker && m_skip > 0)
        --m_skip;
    else if (hadMarker && m_ok && m_copied)
        m_copied(m_digest);
    m_held = 0;
    m_digest = LineDigest{};
}

void MarkerLineCopy::Write(const char* data, size_t size, bool wholeLine) {
    m_digest.Add(data, size);
    if (m_skip == 0)
        m_ok = m_ok && (wholeLine ? m_out.WriteLine(data, size) : m_out.Write(data, size));
}

// A long line holds no LF before its end, so its bytes on disk are its text-mode bytes.
void MarkerLineCopy::CopyHeldBytes(int64_t from) {
    char buffer[64 * 1024];
    for (int64_t at = from; m_ok && m_held > 0;) {
        const size_t n = m_log.ReadAt(at, buffer, std::min(sizeof buffer, m_held));
        // Reading nothing while bytes are still owed is a failure, and also what ends the loop.
        m_ok = n > 0;
        if (m_ok)
            Write(buffer, n);
        at += static_cast<int64_t>(n);
        m_held -= n;
    }
    m_held = 0;
}
