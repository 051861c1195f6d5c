#include "modemlog/marker_scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "modemlog/marker_search.h"
#include "modemlog/markers.h"
#include "modemlog/month_filter.h"
#include "modemlog/window_reads.h"
#include "platform/crlf_fold.h"
#include "platform/mapped_window.h"

namespace {

// Read at once, small enough that the search finds the bytes still in the cache that the read
// left them in; a line longer than this is streamed piece by piece.
constexpr size_t kBlockBytes = 256 << 10;
// Past a block: what the search reads beyond it, and the NUL after a last line's LF.
constexpr size_t kSpareBytes = kMarkerSearchSlack;
// From this many bytes on, the rest of a log is searched where its pages lie, a window at a
// time, rather than copied into the block first; below it, mapping costs more than it saves.
// A window of 4 MiB, its pages mapped as they are first read, makes the mapping a small part of
// its search and keeps the pages mapped at once few.
constexpr int64_t kMapFrom = 1 << 20;
constexpr int64_t kWindowBytes = 4 << 20;

// What the scan hands on to each kind of visitor, in calls that the compiler puts in line: the
// scan is compiled once for each, so that a marker line costs one call of the visitor.
class PieceSink {
public:
    PieceSink(MarkerVisitor& visitor, MonthFilter* filter) : m_visitor(visitor), m_filter(filter) {}

    MonthFilter* filter() const { return m_filter; }
    // A line of one piece, which has passed the filter.
    void WholeLine(const char* piece, size_t size, unsigned kinds) {
        m_visitor.Piece(MarkerPiece{piece, unsigned(size), kinds});
    }
    void Piece(const char* piece, unsigned kinds) {
        if (!m_filter || m_filter->MayCount(piece))
            m_visitor.Piece(MarkerPiece{piece, 0, kinds});
    }
    void Line(const char*, size_t) {}
    void Part(const LongLinePart&) {}

private:
    MarkerVisitor& m_visitor;
    MonthFilter* const m_filter;
};

class LineSink {
public:
    explicit LineSink(MarkerLineVisitor& visitor) : m_visitor(visitor) {}

    MonthFilter* filter() const { return nullptr; }
    void WholeLine(const char* line, size_t size, unsigned) { m_visitor.Line(line, size); }
    void Piece(const char*, unsigned) {}
    void Line(const char* line, size_t size) { m_visitor.Line(line, size); }
    void Part(const LongLinePart& part) { m_visitor.Part(part); }

private:
    MarkerLineVisitor& m_visitor;
};

template <class Sink> class Scanner {
public:
    Scanner(TextStream& log, Sink sink) : m_log(log), m_sink(sink), m_filter(sink.filter()) {}

    bool Run() {
        std::unique_ptr<char[]> buffer(new char[kBlockBytes + kSpareBytes]());
        char* const buf = buffer.get();
        size_t have = 0;
        if (!ScanMapped())
            return false;
        m_bufferOffset = m_log.ReadOffset();
        for (;;) {
            const size_t n = m_log.ReadRaw(buf + have, kBlockBytes - have);
            if (n == 0)
                break;
            have += n;
            if (const char* lastLf = static_cast<const char*>(memrchr(buf, '\n', have))) {
                const size_t done = size_t(lastLf + 1 - buf);
                Lines(buf, done);
                m_bufferOffset += static_cast<int64_t>(done);
                have -= done;
                std::memmove(buf, buf + done, have);
            } else if (have == kBlockBytes) {
                have = StreamLongLine(buf, have);
            }
        }
        if (have > 0)
            LinePart(buf, have, false);
        return !m_log.Failed();
    }

private:
    // Searches the stream's bytes in place while a mapping's worth is left, then leaves the stream
    // at the first line it did not hand on, for the reads to take on from there: where the log
    // ends, where a line is too long for the block, and wherever a fault ended the search (a file
    // cut short, a page the disk could not give), so that reads meet the end or the error as they
    // would have.
    bool ScanMapped() {
        const int64_t start = m_log.ReadOffset(), end = m_log.ReadEnd();
        int64_t at = start;
        MappedWindow window;
        while (end - at >= kMapFrom && window.Map(m_log.Descriptor(), at, WindowSize(at, end))) {
            bool whole = false;
            at += static_cast<int64_t>(WindowLines(window, &whole));
            if (!whole)
                break;
        }
        window.Unmap();
        return at == start || m_log.ReadBetween(at, end);
    }

    // At least kWindowBytes from `at`, to where a large page ends, so that none of the log's is
    // split between two windows.
    static size_t WindowSize(int64_t at, int64_t end) {
        const int64_t past = at + kWindowBytes + kMappingAlignment - 1;
        return size_t(std::min(end, past - past % kMappingAlignment) - at);
    }

    // The whole lines of a window short of its last kSpareBytes, which the search may read past
    // them; how many bytes of lines were handed on. `whole` tells whether that is all of them,
    // rather than where a fault or a marker line longer than a block stopped, or none ended.
    size_t WindowLines(const MappedWindow& window, bool* whole) {
        const char* const begin = window.begin();
        LastLineEnd last{begin, window.end() - kSpareBytes, nullptr};
        if (!GuardedRead(window, FindLastLineEnd, &last) || !last.found)
            return 0;
        const char* const stop = last.found;
        MarkerPieces& batch = m_batch;
        batch.end = stop;
        batch.filter = m_filter;
        for (const char* p = begin; p < stop;) {
            batch.from = p;
            if (!GuardedRead(window, FindMarkerPieces, &batch))
                return size_t(p - begin);
            // Only the last line of a batch can be of a month not yet judged.
            size_t handed = batch.copied;
            if (handed > 0 && batch.lines[handed - 1].unjudged &&
                !m_filter->MayCount(batch.pieces[handed - 1]))
                --handed;
            for (size_t i = 0; i < handed; ++i)
                m_sink.WholeLine(batch.pieces[i], batch.sizes[i], batch.lines[i].kinds);
            if (batch.copied < batch.found) {
                // A line that is not one piece goes piece by piece, from a copy of its own; one
                // longer than a block is left to the reads, which stream it.
                const MarkerLine& line = batch.lines[batch.copied];
                if (size_t(line.end - line.begin) > kBlockBytes)
                    return size_t(line.begin - begin);
                m_long.resize(size_t(line.end - line.begin));
                ByteCopy copy{line.begin, m_long.size(), m_long.data()};
                if (!GuardedRead(window, CopyBytes, &copy))
                    return size_t(line.begin - begin);
                LinePart(m_long.data(), m_long.size(), true);
                p = line.end;
            } else {
                p = SearchGoesOn(batch.lines, batch.found, kLineBatch)
                        ? batch.lines[batch.found - 1].end
                        : stop;
            }
        }
        *whole = true;
        return size_t(stop - begin);
    }

    // Whole lines, the last one ending in LF. The first may be the rest of a streamed line.
    void Lines(char* p, size_t size) {
        const char* const end = p + size;
        if (m_openLine) {
            char* lf = static_cast<char*>(std::memchr(p, '\n', size));
            LinePart(p, size_t(lf + 1 - p), true);
            p = lf + 1;
        }
        MarkerLine lines[kLineBatch];
        for (;;) {
            const size_t found = FindMarkerLines(p, end, lines, kLineBatch, m_filter);
            for (size_t i = 0; i < found; ++i) {
                if (!lines[i].unjudged || m_filter->MayCount(lines[i].begin))
                    Marked(p + (lines[i].begin - p), lines[i]);
            }
            if (!SearchGoesOn(lines, found, kLineBatch))
                break;
            p += lines[found - 1].end - p;
        }
    }

    // A line holding a marker text, at `begin` in the block buffer; one that is not one piece
    // goes piece by piece.
    void Marked(char* begin, const MarkerLine& line) {
        const size_t raw = size_t(line.end - begin);
        if (!IsOnePiece(line)) {
            LinePart(begin, raw, true);
            return;
        }
        // The piece in place: its CR LF made LF and a NUL after it, on the byte after the line
        // (the next line's first, or the buffer's spare end) where the line ends in a bare LF.
        // Both bytes are put back, since the next line or the next block may need them.
        const size_t size = TextModeSize(line);
        char* const lineEnd = begin + size - 1;
        const char lastByte = *lineEnd, afterByte = lineEnd[1];
        *lineEnd = '\n';
        lineEnd[1] = '\0';
        m_sink.WholeLine(begin, size, line.kinds);
        *lineEnd = lastByte;
        lineEnd[1] = afterByte;
    }

    // A buffer full of one line's bytes: hand on its whole pieces and keep the rest. A CR at the
    // end stays behind, since with the LF after it, it is no byte of the text-mode line.
    size_t StreamLongLine(char* buf, size_t have) {
        size_t usable = have - (buf[have - 1] == '\r' ? 1 : 0);
        usable -= usable % kPieceBytes;
        if (!m_openLine)
            m_openLineFrom = m_bufferOffset;
        m_openLine = true;
        TestPieces(buf, usable);
        m_sink.Part(LongLinePart{buf, usable, m_openLineHadMarker, false, m_openLineFrom});
        std::memmove(buf, buf + usable, have - usable);
        m_bufferOffset += static_cast<int64_t>(usable);
        return have - usable;
    }

    // The rest of the current line, from a piece boundary: through its LF when `ended`, else up to
    // the end of the file.
    void LinePart(const char* p, size_t size, bool ended) {
        if (ended && size >= 2 && p[size - 2] == '\r') {
            // A line begins after an LF, so no CR is held from before it.
            m_line.assign(p, size);
            const std::string_view text = CrLfFold().Part(m_line.data(), size);
            p = text.data();
            size = text.size();
        }
        const bool hadMarker = TestPieces(p, size) || m_openLineHadMarker;
        if (m_openLine)
            m_sink.Part(LongLinePart{p, size, hadMarker, true, m_openLineFrom});
        else if (hadMarker)
            m_sink.Line(p, size);
        m_openLine = false;
        m_openLineHadMarker = false;
    }

    bool TestPieces(const char* p, size_t size) {
        bool any = false;
        for (size_t at = 0; at < size; at += kPieceBytes) {
            const size_t n = size - at < kPieceBytes ? size - at : kPieceBytes;
            char piece[kPieceBytes + 1];
            std::memcpy(piece, p + at, n);
            piece[n] = '\0';
            const unsigned kinds = (HasConnectionMarker(piece) ? kConnectionMarker : 0u) |
                                   (HasSessionMarker(piece) ? kSessionMarker : 0u);
            if (kinds) {
                m_sink.Piece(piece, kinds);
                any = true;
            }
        }
        m_openLineHadMarker = m_openLineHadMarker || (m_openLine && any);
        return any;
    }

    TextStream& m_log;
    Sink m_sink;
    MonthFilter* const m_filter;
    bool m_openLine = false; // the current line began in an earlier block
    bool m_openLineHadMarker = false;
    int64_t m_openLineFrom = -1; // where in the file it begins
    std::string m_line;
    std::string m_long;         // a marker line of a mapped window that is not one piece
    MarkerPieces m_batch;       // a mapped window's marker lines, copied out of it
    int64_t m_bufferOffset = 0; // where in the file the block buffer's first byte lies
};

} // namespace

bool ScanMarkers(TextStream& log, MarkerVisitor& visitor, MonthFilter* filter) {
    return Scanner<PieceSink>(log, PieceSink(visitor, filter)).Run();
}

bool ScanMarkerLines(TextStream& log, MarkerLineVisitor& visitor) {
    return Scanner<LineSink>(log, LineSink(visitor)).Run();
}
