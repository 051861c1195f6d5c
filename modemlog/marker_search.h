#pragma once

#include <cstddef>

// Where in raw log bytes the marker texts stand, found a block at a time.

// A place where a marker text stands: the first byte of its kind's common run (the anchor), and
// the kinds of the marker texts found there; a null anchor when there is none.
struct MarkerHit {
    const char* anchor;
    unsigned kinds; // MarkerKind bits
};

// The first marker text lying wholly within [begin, end) whose anchor is at `from` or later.
// Hits come in the order of their anchors.
MarkerHit FindMarkerText(const char* begin, const char* from, const char* end);

// Bytes past the end of a block that FindMarkerLines may read; their values never matter.
inline constexpr size_t kMarkerSearchSlack = 64;

// A line holding a marker text: its first byte, the byte after its LF, the kinds of every marker
// text in it, whether a NUL stands in it, and whether it is of one piece and of a month that the
// filter has not judged.
struct MarkerLine {
    const char* begin;
    const char* end;
    unsigned kinds; // MarkerKind bits
    bool nul;
    bool unjudged;
};

// What fgets into 256 bytes delivers at most.
inline constexpr size_t kPieceBytes = 255;

// The line's length as text mode reads it, its CR LF as LF.
inline size_t TextModeSize(const MarkerLine& line) {
    const size_t raw = size_t(line.end - line.begin);
    return raw >= 2 && line.end[-2] == '\r' ? raw - 1 : raw;
}

// A line that fits a piece and has no NUL is that one piece, and its texts are all that strstr
// would find in it.
inline bool IsOnePiece(const MarkerLine& line) {
    return !line.nul && TextModeSize(line) <= kPieceBytes;
}

class MonthFilter;

// The lines of whole lines [from, end) that hold a marker text, in order, as many as `capacity`;
// returns how many. `from` begins a line, `end` follows an LF, and kMarkerSearchSlack bytes past
// `end` are readable. Bytes that change while they are searched, as a mapped file's may, give
// lines within [from, end) still. With a filter, a line of one piece that it rejects is left out,
// whatever it holds; the filter is only asked what it knows (MonthFilter::Known), so that nothing
// but the C library's byte functions runs in the search. A batch that is full, or whose last line
// is unjudged, may have more lines after it: judge that line (MonthFilter::MayCount) and search
// on from its end (SearchGoesOn).
size_t FindMarkerLines(const char* from, const char* end, MarkerLine* lines, size_t capacity,
                       MonthFilter* filter = nullptr);

inline bool SearchGoesOn(const MarkerLine* lines, size_t found, size_t capacity) {
    return found == capacity || (found > 0 && lines[found - 1].unjudged);
}

// The machine forms of FindMarkerLines, widest first, each the one algorithm over vectors of its
// own width; FindMarkerLines takes the widest that this processor runs.
enum class SearchForm { kAvx512, kAvx2, kSse2, kScalar };
inline constexpr SearchForm kSearchForms[] = {SearchForm::kAvx512, SearchForm::kAvx2,
                                              SearchForm::kSse2, SearchForm::kScalar};

// Whether this build has the form and this processor the instructions it needs.
bool CanRun(SearchForm form);
const char* NameOf(SearchForm form);

// FindMarkerLines in the given form, for the tests to hold each to the same; finds nothing where
// the form cannot run.
size_t FindMarkerLinesIn(SearchForm form, const char* from, const char* end, MarkerLine* lines,
                         size_t capacity, MonthFilter* filter = nullptr);
