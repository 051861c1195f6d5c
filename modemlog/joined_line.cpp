#include "modemlog/joined_line.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "modemlog/marker_search.h"
#include "modemlog/markers.h"
#include "platform/crlf_fold.h"

namespace {

using TextBytes = std::function<bool(std::string_view)>;

// The ranges' bytes in text mode, CR LF read as LF even where the two lie in different ranges.
bool ReadTextMode(const std::vector<ByteRange>& ranges, const TextBytes& each) {
    char buffer[64 * 1024 + 1];
    CrLfFold fold;
    for (const ByteRange& range : ranges) {
        for (int64_t at = range.from; at < range.to;) {
            const size_t want =
                static_cast<size_t>(std::min<int64_t>(range.to - at, sizeof buffer - 1));
            if (range.file->ReadAt(at, buffer + 1, want) != want)
                return false;
            at += static_cast<int64_t>(want);
            const std::string_view text = fold.Part(buffer + 1, want);
            if (!text.empty() && !each(text))
                return false;
        }
    }
    const std::string_view rest = fold.End();
    return rest.empty() || each(rest);
}

// Cuts the text into pieces as fgets into 256 bytes would, and tests each as compaction does.
class PieceTest {
public:
    bool Add(std::string_view text) {
        for (const char c : text) {
            m_piece[m_size++] = c;
            if (c == '\n' || m_size == kPieceBytes)
                End();
        }
        return true;
    }
    bool Finish() {
        if (m_size > 0)
            End();
        return m_marker;
    }

private:
    void End() {
        m_piece[m_size] = '\0';
        m_marker = m_marker || HasConnectionMarker(m_piece) || HasSessionMarker(m_piece);
        m_size = 0;
    }

    char m_piece[kPieceBytes + 1];
    size_t m_size = 0;
    bool m_marker = false;
};

} // namespace

bool CopyJoinedLine(const std::vector<ByteRange>& ranges, bool addLineEnd, TextStream& out) {
    PieceTest test;
    if (!ReadTextMode(ranges, [&](std::string_view text) { return test.Add(text); }))
        return false;
    if (!test.Finish())
        return true;
    // A CR that was to be the first half of a CR LF keeps its place before the line end given.
    bool lastWasCr = false;
    const bool read = ReadTextMode(ranges, [&](std::string_view text) {
        if (lastWasCr && !out.Write("\r", 1))
            return false;
        lastWasCr = addLineEnd && text.back() == '\r';
        return out.Write(text.data(), text.size() - (lastWasCr ? 1 : 0));
    });
    return read && (!addLineEnd || out.Write("\n", 1));
}
