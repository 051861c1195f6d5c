#include "modemlog/marker_scanner.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstring>
#include <memory>
#include <string>

#include "modemlog/markers.h"

namespace {

constexpr size_t kPieceBytes = 255;     // what fgets into 256 bytes delivers at most
constexpr size_t kBlockBytes = 1 << 20; // a line longer than this is streamed piece by piece

// Every marker text holds one of two byte pairs: 接 (90 DA) opens both connection texts and 統
// (93 9D) stands in both session texts. A line without either pair has no marker piece, so only
// lines with a pair are split into pieces and tested the plain way.
const char* FindAnchor(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i conn0 = _mm_set1_epi8(char(0x90)), conn1 = _mm_set1_epi8(char(0xDA));
    const __m128i sess0 = _mm_set1_epi8(char(0x93)), sess1 = _mm_set1_epi8(char(0x9D));
    for (; end - p >= 17; p += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i hit =
            _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, conn0), _mm_cmpeq_epi8(v1, conn1)),
                         _mm_and_si128(_mm_cmpeq_epi8(v0, sess0), _mm_cmpeq_epi8(v1, sess1)));
        if (const int mask = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; end - p >= 2; ++p) {
        const unsigned char a = p[0], b = p[1];
        if ((a == 0x90 && b == 0xDA) || (a == 0x93 && b == 0x9D))
            return p;
    }
    return nullptr;
}

class Scanner {
public:
    Scanner(TextStream& log, MarkerVisitor& visitor) : m_log(log), m_visitor(visitor) {}

    bool Run() {
        std::unique_ptr<char[]> buffer(new char[kBlockBytes]);
        char* const buf = buffer.get();
        size_t have = 0;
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
    // Whole lines, the last one ending in LF. The first may be the rest of a streamed line.
    void Lines(const char* p, size_t size) {
        const char* const end = p + size;
        if (m_openLine) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', size));
            LinePart(p, size_t(lf + 1 - p), true);
            p = lf + 1;
        }
        while (const char* anchor = FindAnchor(p, end)) {
            const char* lineStart = static_cast<const char*>(memrchr(p, '\n', size_t(anchor - p)));
            lineStart = lineStart ? lineStart + 1 : p;
            const char* lf =
                static_cast<const char*>(std::memchr(anchor, '\n', size_t(end - anchor)));
            LinePart(lineStart, size_t(lf + 1 - lineStart), true);
            p = lf + 1;
        }
    }

    // A buffer full of one line's bytes: hand on its whole pieces and keep the rest. A CR at the
    // end stays behind, since with the LF after it, it is no byte of the text-mode line.
    size_t StreamLongLine(char* buf, size_t have) {
        size_t usable = have - (buf[have - 1] == '\r' ? 1 : 0);
        usable -= usable % kPieceBytes;
        if (!m_openLine)
            m_visitor.LongLineStart(m_bufferOffset);
        m_openLine = true;
        TestPieces(buf, usable);
        m_visitor.LineBytes(buf, usable);
        std::memmove(buf, buf + usable, have - usable);
        m_bufferOffset += static_cast<int64_t>(usable);
        return have - usable;
    }

    // The rest of the current line, from a piece boundary: through its LF when `ended`, else up to
    // the end of the file.
    void LinePart(const char* p, size_t size, bool ended) {
        if (ended && size >= 2 && p[size - 2] == '\r') {
            // Text mode reads the CR LF as LF.
            m_line.assign(p, size - 2);
            m_line += '\n';
            p = m_line.data();
            size = m_line.size();
        }
        const bool hadMarker = TestPieces(p, size) || m_openLineHadMarker;
        if (m_openLine || hadMarker) {
            m_visitor.LineBytes(p, size);
            m_visitor.LineEnd(hadMarker);
        }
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
            const bool connection = HasConnectionMarker(piece);
            const bool session = HasSessionMarker(piece);
            if (connection || session) {
                m_visitor.Piece(piece, connection, session);
                any = true;
            }
        }
        m_openLineHadMarker = m_openLineHadMarker || (m_openLine && any);
        return any;
    }

    TextStream& m_log;
    MarkerVisitor& m_visitor;
    bool m_openLine = false; // the current line began in an earlier block
    bool m_openLineHadMarker = false;
    std::string m_line;
    int64_t m_bufferOffset = 0; // where in the file the block buffer's first byte lies
};

} // namespace

bool ScanMarkers(TextStream& log, MarkerVisitor& visitor) {
    return Scanner(log, visitor).Run();
}
