/*
 * Follows the scanner line by line: once Piece has reported a marker, LineBytes writes what it
 * gets; until then it only counts bytes, to be reread if a marker comes, and LineEnd resets
 * everything for the next line.
 */
#include "modemlog/marker_line_copy.h"

#include <algorithm>

void MarkerLineCopy::Piece(const char*, bool, bool) {
    m_lineHasMarker = true;
}

void MarkerLineCopy::WholeLine(const char* piece, size_t size, bool, bool) {
    Write(piece, size, true);
    LineEnd(true);
}

void MarkerLineCopy::LongLineStart(int64_t offset) {
    m_heldFrom = offset;
}

void MarkerLineCopy::LineBytes(const char* data, size_t size) {
    if (!m_lineHasMarker) {
        m_held += size;
        return;
    }
    if (m_held > 0)
        CopyHeldBytes();
    Write(data, size);
}

void MarkerLineCopy::LineEnd(bool hadMarker) {
    // Counted down only here, so that Write sees a nonzero m_skip for every byte of a skipped
    // line.
    if (hadMarker && m_skip > 0)
        --m_skip;
    else if (hadMarker && m_ok && m_copied)
        m_copied(m_digest);
    m_lineHasMarker = false;
    m_heldFrom = -1;
    m_held = 0;
    m_digest = LineDigest{};
}

void MarkerLineCopy::Write(const char* data, size_t size, bool wholeLine) {
    m_digest.Add(data, size);
    if (m_skip == 0)
        m_ok = m_ok && (wholeLine ? m_out.WriteLine(data, size) : m_out.Write(data, size));
}

// A long line holds no LF before its end, so its bytes on disk are its text-mode bytes.
void MarkerLineCopy::CopyHeldBytes() {
    char buffer[64 * 1024];
    for (int64_t at = m_heldFrom; m_ok && m_held > 0;) {
        const size_t n = m_log.ReadAt(at, buffer, std::min(sizeof buffer, m_held));
        // Nothing read while bytes are still held ends the copying for good, since m_ok never
        // turns true again.
        m_ok = n > 0;
        if (m_ok)
            Write(buffer, n);
        at += static_cast<int64_t>(n);
        m_held -= n;
    }
    m_ok = m_ok && m_heldFrom >= 0;
    m_held = 0;
}
