#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "modemlog/line_digest.h"
#include "modemlog/marker_scanner.h"
#include "platform/text_stream.h"

// Copies the lines that have a marker in any of their pieces, each whole with its line end, and
// tells each one copied, with its digest, to `copied`. The first `skip` marker lines are passed
// over. Of a line too long to be judged at once nothing is written until a marker turns up in it;
// the part before is then read again from the log, so that a long line without one never takes
// disk space.
class MarkerLineCopy : public MarkerLineVisitor {
public:
    using Copied = std::function<void(const LineDigest&)>;

    MarkerLineCopy(TextStream& log, TextStream& out, Copied copied = {}, int64_t skip = 0)
        : m_log(log), m_out(out), m_copied(std::move(copied)), m_skip(skip) {}

    void Line(const char* data, size_t size) override;
    void Part(const LongLinePart& part) override;

    bool ok() const { return m_ok; }

private:
    void LineEnd(bool hadMarker);
    void CopyHeldBytes(int64_t from);
    // `wholeLine`: the bytes are one line, its LF their last byte.
    void Write(const char* data, size_t size, bool wholeLine = false);

    TextStream& m_log;
    TextStream& m_out;
    Copied m_copied;
    int64_t m_skip;
    size_t m_held = 0; // bytes of the line before its first marker, not yet copied
    LineDigest m_digest;
    bool m_ok = true;
};
