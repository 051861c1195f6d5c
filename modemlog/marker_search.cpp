#include "modemlog/marker_search.h"

#ifdef __x86_64__
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "modemlog/markers.h"
#include "modemlog/month_filter.h"

namespace {

constexpr size_t kNotFound = ~size_t{0};

constexpr bool SameBytes(const char* a, const char* b, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

constexpr size_t Find(const MarkerText& marker, const char* bytes, size_t size) {
    for (size_t at = 0; at + size <= marker.size; ++at) {
        if (SameBytes(marker.text + at, bytes, size))
            return at;
    }
    return kNotFound;
}

struct Run {
    const char* bytes;
    size_t size;
};

// The longest run of bytes that every marker text of a kind holds (確立しました。 and の統計 for
// the texts of today): a line without its kind's run holds no text of that kind. Indices rather
// than pointers, which not every compiler compares in a constant expression.
constexpr Run CommonRun(MarkerKind kind) {
    size_t first = 0;
    while (kMarkerTexts[first].kind != kind)
        ++first;
    const MarkerText& from = kMarkerTexts[first];
    size_t bestAt = 0, bestSize = 0;
    for (size_t at = 0; at < from.size; ++at) {
        for (size_t size = bestSize + 1; at + size <= from.size; ++size) {
            bool everywhere = true;
            for (const MarkerText& marker : kMarkerTexts)
                everywhere = everywhere && (marker.kind != kind ||
                                            Find(marker, from.text + at, size) != kNotFound);
            if (!everywhere)
                break;
            bestAt = at;
            bestSize = size;
        }
    }
    return Run{from.text + bestAt, bestSize};
}

constexpr Run kConnectionRun = CommonRun(kConnectionMarker);
constexpr Run kSessionRun = CommonRun(kSessionMarker);

constexpr const Run& RunOf(MarkerKind kind) {
    return kind == kConnectionMarker ? kConnectionRun : kSessionRun;
}

// The block search tests two bytes of each run, its first and its last, which rarely stand that
// far apart by chance; the byte-wise rest tests its first two.
static_assert(kConnectionRun.size >= 2 && kSessionRun.size >= 2,
              "the marker texts of a kind must share a run of at least two bytes");

constexpr bool NoLineBytes() {
    for (const MarkerText& marker : kMarkerTexts) {
        for (size_t i = 0; i < marker.size; ++i) {
            const char c = marker.text[i];
            if (c == '\n' || c == '\r' || c == '\0')
                return false;
        }
    }
    return true;
}
// A marker text then lies within one line, and text mode leaves its bytes where they are.
static_assert(NoLineBytes(), "a marker text holds no line feed, carriage return or NUL");

struct Expected {
    const char* text = nullptr;
    size_t size = 0;
    size_t anchorAt = 0; // where its kind's run begins in it, the first time
    unsigned kind = 0;
    char first = 0; // of its kind's run, the cheap test of a candidate
};

constexpr std::array<Expected, std::size(kMarkerTexts)> ExpectedTexts() {
    std::array<Expected, std::size(kMarkerTexts)> all{};
    for (size_t i = 0; i < all.size(); ++i) {
        const MarkerText& marker = kMarkerTexts[i];
        const Run& run = RunOf(marker.kind);
        all[i] = Expected{marker.text, marker.size, Find(marker, run.bytes, run.size), marker.kind,
                          run.bytes[0]};
    }
    return all;
}

constexpr auto kExpected = ExpectedTexts();

// The first two bytes of either run, the test that keeps the byte-wise search from checking
// every place whole.
bool MayBeAnchor(const char* p) {
    return (p[0] == kConnectionRun.bytes[0] && p[1] == kConnectionRun.bytes[1]) ||
           (p[0] == kSessionRun.bytes[0] && p[1] == kSessionRun.bytes[1]);
}

// No marker text fits after an anchor with fewer bytes than this before the end.
constexpr size_t ShortestTail() {
    size_t shortest = ~size_t{0};
    for (const Expected& e : kExpected)
        shortest = e.size - e.anchorAt < shortest ? e.size - e.anchorAt : shortest;
    return shortest;
}
constexpr size_t kShortestTail = ShortestTail();

// The most bytes that any text has before its anchor, and from its anchor on.
constexpr size_t MostBefore() {
    size_t most = 0;
    for (const Expected& e : kExpected)
        most = e.anchorAt > most ? e.anchorAt : most;
    return most;
}
constexpr size_t MostFrom() {
    size_t most = 0;
    for (const Expected& e : kExpected)
        most = e.size - e.anchorAt > most ? e.size - e.anchorAt : most;
    return most;
}

// The kinds of the marker texts whose run would begin at `anchor`, each checked whole. Where
// every text fits around it, all are compared without a branch between them: which wording a
// line holds is a coin toss that no predictor guesses.
unsigned KindsAt(const char* begin, const char* anchor, const char* end) {
    unsigned kinds = 0;
    const size_t before = size_t(anchor - begin), after = size_t(end - anchor);
    if (before >= MostBefore() && after >= MostFrom()) {
        for (const Expected& e : kExpected)
            kinds |= std::memcmp(anchor - e.anchorAt, e.text, e.size) == 0 ? e.kind : 0;
        return kinds;
    }
    for (const Expected& e : kExpected) {
        if (!(kinds & e.kind) && *anchor == e.first && e.anchorAt <= before &&
            e.size - e.anchorAt <= after && std::memcmp(anchor - e.anchorAt, e.text, e.size) == 0)
            kinds |= e.kind;
    }
    return kinds;
}

// The places of a step whose probe bytes fit either run, one bit each, checked whole in order.
template <typename Mask>
MarkerHit CheckCandidates(const char* begin, const char* step, Mask mask, const char* end) {
    for (; mask; mask &= mask - 1) {
        const char* anchor = step + __builtin_ctzll(mask);
        if (const unsigned kinds = KindsAt(begin, anchor, end))
            return MarkerHit{anchor, kinds};
    }
    return MarkerHit{nullptr, 0};
}

constexpr size_t kConnLast = kConnectionRun.size - 1;
constexpr size_t kSessLast = kSessionRun.size - 1;
constexpr size_t kLastProbe = kConnLast > kSessLast ? kConnLast : kSessLast;

constexpr bool TextsReachTenBytes() {
    for (const MarkerText& marker : kMarkerTexts) {
        if (marker.size < 10)
            return false;
    }
    return true;
}
// The filter then reads the ten bytes of a stamp within the line, where the bytes in place are
// the piece's.
static_assert(TextsReachTenBytes(), "a marker text is ten bytes long at least");

// A line of one piece whose stamp the filter rejects: nothing in it can count. Inline, since a
// call for each of the many marker lines of far months, its line passed through memory, cost a
// tenth of a dense log's search.
__attribute__((always_inline)) inline bool Dropped(const MarkerLine& line, MonthFilter& filter) {
    return IsOnePiece(line) && !filter.MayCountNulFree(line.begin);
}

#ifdef __x86_64__
struct Step {
    const char* at;
    unsigned mask; // a bit for each candidate place, 0 where too few bytes remain for a step
};

// The first step of 32 places from `p` on that holds a candidate, where the processor has AVX2.
__attribute__((target("avx2"))) Step NextWideStep(const char* p, const char* end) {
    const __m256i conn0 = _mm256_set1_epi8(kConnectionRun.bytes[0]);
    const __m256i connLast = _mm256_set1_epi8(kConnectionRun.bytes[kConnLast]);
    const __m256i sess0 = _mm256_set1_epi8(kSessionRun.bytes[0]);
    const __m256i sessLast = _mm256_set1_epi8(kSessionRun.bytes[kSessLast]);
    const char* q = p;
    for (; size_t(end - q) >= 32 + kLastProbe; q += 32) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        const __m256i vConn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + kConnLast));
        const __m256i vSess = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + kSessLast));
        const __m256i conn =
            _mm256_and_si256(_mm256_cmpeq_epi8(v0, conn0), _mm256_cmpeq_epi8(vConn, connLast));
        const __m256i sess =
            _mm256_and_si256(_mm256_cmpeq_epi8(v0, sess0), _mm256_cmpeq_epi8(vSess, sessLast));
        if (const unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_or_si256(conn, sess))))
            return Step{q, mask};
    }
    return Step{q, 0};
}

// The probe bytes of both runs, each in every lane.
struct Probes {
    __m256i conn0, connLast, sess0, sessLast;
};

// Made once per search. The empty asm makes them opaque, so that the compiler keeps them in
// registers rather than making them afresh in every step, as it otherwise does.
__attribute__((target("avx2"), always_inline)) inline Probes MakeProbes() {
    Probes p{_mm256_set1_epi8(kConnectionRun.bytes[0]),
             _mm256_set1_epi8(kConnectionRun.bytes[kConnLast]),
             _mm256_set1_epi8(kSessionRun.bytes[0]),
             _mm256_set1_epi8(kSessionRun.bytes[kSessLast])};
    asm("" : "+x"(p.conn0), "+x"(p.connLast), "+x"(p.sess0), "+x"(p.sessLast));
    return p;
}

// The candidate places among the 32 from `q` on, one bit each.
__attribute__((target("avx2"), always_inline)) inline unsigned WideCandidates(const Probes& p,
                                                                              const char* q) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i vConn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + kConnLast));
    const __m256i vSess = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + kSessLast));
    const __m256i conn =
        _mm256_and_si256(_mm256_cmpeq_epi8(v0, p.conn0), _mm256_cmpeq_epi8(vConn, p.connLast));
    const __m256i sess =
        _mm256_and_si256(_mm256_cmpeq_epi8(v0, p.sess0), _mm256_cmpeq_epi8(vSess, p.sessLast));
    return unsigned(_mm256_movemask_epi8(_mm256_or_si256(conn, sess)));
}

// The search goes a chunk at a time. First, without a branch, the candidate places and the line
// feeds of each 64 bytes as bit masks; then the candidates one by one, each line's ends read off
// the masks. A chunk's masks stay in the first-level cache, and the marker lines of a dense log
// cost no vector search of their own.
constexpr size_t kChunkWords = 64;
constexpr size_t kChunkBytes = 64 * kChunkWords;

struct ChunkMasks {
    uint64_t candidates[kChunkWords];
    // Those of the chunk's words from [1] on, with the word before the chunk at [0] and the one
    // after it last, each 0 where the block has no such word.
    uint64_t lineFeeds[kChunkWords + 2];
    uint64_t words; // a bit for each word of candidates that is not 0
    bool nul;       // a NUL stands in the chunk
};

// The chunk's masks once its words are read: near the block's end, too few bytes follow a place
// for any text to begin there, and its candidates go.
void FinishChunkMasks(const char* c, size_t words, const char* last, uint64_t nonEmpty, bool nul,
                      ChunkMasks* m) {
    if (last < c + 64 * words - 1) {
        const size_t allowed = last < c ? 0 : size_t(last - c) + 1;
        for (size_t w = allowed / 64; w < words; ++w) {
            m->candidates[w] &= w == allowed / 64 ? (uint64_t{1} << (allowed % 64)) - 1 : 0;
            if (!m->candidates[w])
                nonEmpty &= ~(uint64_t{1} << w);
        }
    }
    m->words = nonEmpty;
    m->nul = nul;
}

// Places of the byte in every lane of `c` among the 32 of `v`.
__attribute__((target("avx2"), always_inline)) inline unsigned WideBytes32(__m256i v, __m256i c) {
    return unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, c)));
}

// The masks of the `size` bytes from `c` on (at most a chunk, all before the block's end `end`),
// where no anchor may lie past `last`. The word before the chunk is left as the caller set it.
// Whole words read no byte past the chunk but the probes' few into the next; a last word cut
// short has its bytes past the chunk masked off, and reads its second half only when some of it
// lies inside, so that no read goes further past the block than the slack allows.
__attribute__((target("avx2"))) void WideChunkMasks(const char* c, size_t size, const char* end,
                                                    const char* last, ChunkMasks* m) {
    const Probes probes = MakeProbes();
    const __m256i lf = _mm256_set1_epi8('\n'), zero = _mm256_setzero_si256();
    __m256i lowest = _mm256_set1_epi8(-1);
    const size_t whole = size / 64, words = (size + 63) / 64;
    uint64_t nonEmpty = 0;
    for (size_t w = 0; w < whole; ++w) {
        const char* const q = c + 64 * w;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32));
        const uint64_t candidates =
            uint64_t{WideCandidates(probes, q)} | uint64_t{WideCandidates(probes, q + 32)} << 32;
        m->candidates[w] = candidates;
        m->lineFeeds[w + 1] = uint64_t{WideBytes32(low, lf)} | uint64_t{WideBytes32(high, lf)}
                                                                   << 32;
        lowest = _mm256_min_epu8(lowest, _mm256_min_epu8(low, high));
        nonEmpty |= uint64_t{candidates != 0} << w;
    }
    bool nul = WideBytes32(lowest, zero) != 0;
    if (whole < words) {
        const char* const q = c + 64 * whole;
        const uint64_t inside = (uint64_t{1} << (size % 64)) - 1;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        uint64_t candidates = WideCandidates(probes, q), lineFeeds = WideBytes32(low, lf),
                 zeros = WideBytes32(low, zero);
        if (size % 64 > 32) {
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32));
            candidates |= uint64_t{WideCandidates(probes, q + 32)} << 32;
            lineFeeds |= uint64_t{WideBytes32(high, lf)} << 32;
            zeros |= uint64_t{WideBytes32(high, zero)} << 32;
        }
        m->candidates[whole] = candidates & inside;
        m->lineFeeds[whole + 1] = lineFeeds & inside;
        nul = nul || (zeros & inside) != 0;
        nonEmpty |= uint64_t{(candidates & inside) != 0} << whole;
    }
    // The word after the chunk, as far as it lies before the block's end.
    uint64_t after = 0;
    if (const char* const q = c + size; q < end) {
        const size_t left = size_t(end - q);
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
        after = WideBytes32(low, lf);
        if (left > 32) {
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32));
            after |= uint64_t{WideBytes32(high, lf)} << 32;
        }
        if (left < 64)
            after &= (uint64_t{1} << left) - 1;
    }
    m->lineFeeds[words + 1] = after;
    FinishChunkMasks(c, words, last, nonEmpty, nul, m);
}

struct Probes512 {
    __m512i conn0, connLast, sess0, sessLast;
};

// The candidate places among the 64 from `q` on within `inside`, whose first bytes are `v0`.
__attribute__((target("avx512bw,avx512f"), always_inline)) inline uint64_t
Candidates512(const Probes512& p, const char* q, __mmask64 inside, __m512i v0) {
    const __m512i vConn = _mm512_maskz_loadu_epi8(inside, q + kConnLast);
    const __m512i vSess = _mm512_maskz_loadu_epi8(inside, q + kSessLast);
    const __mmask64 conn = _mm512_mask_cmpeq_epi8_mask(
        _mm512_mask_cmpeq_epi8_mask(inside, v0, p.conn0), vConn, p.connLast);
    const __mmask64 sess = _mm512_mask_cmpeq_epi8_mask(
        _mm512_mask_cmpeq_epi8_mask(inside, v0, p.sess0), vSess, p.sessLast);
    return uint64_t{_kor_mask64(conn, sess)};
}

// WideChunkMasks where the processor has AVX-512BW: a word at a time, each probe's test masking
// the next, with half the instructions; loads past the chunk are masked off rather than cut.
__attribute__((target("avx512bw,avx512f"))) void
Wide512ChunkMasks(const char* c, size_t size, const char* end, const char* last, ChunkMasks* m) {
    const Probes512 probes{_mm512_set1_epi8(kConnectionRun.bytes[0]),
                           _mm512_set1_epi8(kConnectionRun.bytes[kConnLast]),
                           _mm512_set1_epi8(kSessionRun.bytes[0]),
                           _mm512_set1_epi8(kSessionRun.bytes[kSessLast])};
    const __m512i lf = _mm512_set1_epi8('\n');
    __m512i lowest = _mm512_set1_epi8(-1);
    const size_t whole = size / 64, words = (size + 63) / 64;
    uint64_t nonEmpty = 0;
    for (size_t w = 0; w < whole; ++w) {
        const char* const q = c + 64 * w;
        const __m512i v0 = _mm512_loadu_si512(q);
        const uint64_t candidates = Candidates512(probes, q, ~__mmask64{0}, v0);
        m->candidates[w] = candidates;
        m->lineFeeds[w + 1] = _mm512_cmpeq_epi8_mask(v0, lf);
        lowest = _mm512_min_epu8(lowest, v0);
        nonEmpty |= uint64_t{candidates != 0} << w;
    }
    bool nul = _mm512_cmpeq_epi8_mask(lowest, _mm512_setzero_si512()) != 0;
    if (whole < words) {
        const char* const q = c + 64 * whole;
        const __mmask64 inside = (uint64_t{1} << (size % 64)) - 1;
        const __m512i v0 = _mm512_maskz_loadu_epi8(inside, q);
        const uint64_t candidates = Candidates512(probes, q, inside, v0);
        m->candidates[whole] = candidates;
        m->lineFeeds[whole + 1] = _mm512_mask_cmpeq_epi8_mask(inside, v0, lf);
        nul = nul || _mm512_mask_cmpeq_epi8_mask(inside, v0, _mm512_setzero_si512()) != 0;
        nonEmpty |= uint64_t{candidates != 0} << whole;
    }
    uint64_t after = 0;
    if (const char* const q = c + size; q < end) {
        const size_t left = size_t(end - q);
        const __mmask64 inside = left < 64 ? (uint64_t{1} << left) - 1 : ~uint64_t{0};
        after = _mm512_mask_cmpeq_epi8_mask(inside, _mm512_maskz_loadu_epi8(inside, q), lf);
    }
    m->lineFeeds[words + 1] = after;
    FinishChunkMasks(c, words, last, nonEmpty, nul, m);
}

using ChunkMasker = void (*)(const char*, size_t, const char*, const char*, ChunkMasks*);

// The marker lines of a block as its candidates come, in order. A candidate that holds a marker
// text either falls in the line last found, adding its kinds, or begins the next line, unless the
// filter drops that line.
struct LineGathering {
    const char* from;
    const char* end;
    MarkerLine* lines;
    size_t capacity;
    MonthFilter* filter;
    size_t found = 0;
    MarkerLine open{nullptr, nullptr, 0, false};
    const char* passed = nullptr; // candidates before this need no look: their line is settled

    // The first byte of the line around the place at bit `bit` of word `w`: in that word or the
    // one before, as a short line's start nearly always is, chosen without a branch.
    const char* LineStart(const char* c, const ChunkMasks& m, size_t w, unsigned bit) const {
        const uint64_t here = m.lineFeeds[w + 1] & ((uint64_t{1} << bit) - 1);
        const uint64_t back = uint64_t{0} - uint64_t{here == 0}; // all ones for the word before
        const uint64_t word = here | (m.lineFeeds[w] & back);
        // Offsets from the chunk, so that no pointer before `from` is ever made.
        if (__builtin_expect(word != 0, 1))
            return c + (std::ptrdiff_t(64 * w + 64 - unsigned(__builtin_clzll(word))) -
                        std::ptrdiff_t(64 & back));
        const size_t searched = size_t(c - from) + 64 * w; // from `from` up to the word before
        if (searched <= 64)
            return from;
        const void* lf = memrchr(from, '\n', searched - 64);
        return lf ? static_cast<const char*>(lf) + 1 : from;
    }

    // The byte after the LF that ends that line, looked for the same way.
    const char* LineEnd(const char* c, const ChunkMasks& m, size_t w, unsigned bit) const {
        const uint64_t here = m.lineFeeds[w + 1] & (~uint64_t{0} << bit);
        const uint64_t on = uint64_t{0} - uint64_t{here == 0}; // all ones for the word after
        const uint64_t word = here | (m.lineFeeds[w + 2] & on);
        const char* const base = c + 64 * w + (64 & on);
        if (__builtin_expect(word != 0, 1))
            return base + unsigned(__builtin_ctzll(word)) + 1;
        // `end` follows an LF, which lies past these two words: unless another program rewrote
        // the bytes of a mapped file since, when the line is taken to end with the block.
        const char* const beyond = base + 64;
        const void* lf = beyond < end ? std::memchr(beyond, '\n', size_t(end - beyond)) : nullptr;
        return lf ? static_cast<const char*>(lf) + 1 : end;
    }

    // The candidates of one chunk; false once the batch is full. The open line is kept in a
    // local, whose fields stay in registers: stored field by field and copied whole, it would
    // cost a stalled load each time.
    bool Take(const char* c, size_t size, const ChunkMasks& m) {
        constexpr unsigned kBoth = kConnectionMarker | kSessionMarker;
        MarkerLine line = open;
        const char* settled = passed;
        bool room = true;
        for (uint64_t words = m.words; room && words; words &= words - 1) {
            const size_t w = unsigned(__builtin_ctzll(words));
            for (uint64_t mask = m.candidates[w]; mask; mask &= mask - 1) {
                const unsigned bit = unsigned(__builtin_ctzll(mask));
                const char* const anchor = c + 64 * w + bit;
                if (anchor < settled)
                    continue;
                if (anchor < line.end) {
                    line.kinds |= KindsAt(from, anchor, end);
                    if (line.kinds == kBoth)
                        settled = line.end;
                    continue;
                }
                MarkerLine next{LineStart(c, m, w, bit), LineEnd(c, m, w, bit), 0, false};
                // The chunk's own flag tells for a line within it, nearly every line.
                const bool unsure = m.nul | (next.begin < c) | (next.end > c + size);
                next.nul = __builtin_expect(unsure, 0) &&
                           std::memchr(next.begin, '\0', size_t(next.end - next.begin));
                if (filter && Dropped(next, *filter)) {
                    settled = next.end;
                    continue;
                }
                next.kinds = KindsAt(from, anchor, end);
                if (!next.kinds)
                    continue;
                if (line.begin) {
                    lines[found++] = line;
                    if (found == capacity) {
                        room = false;
                        break;
                    }
                }
                line = next;
                if (line.kinds == kBoth)
                    settled = line.end;
            }
        }
        open = line;
        passed = settled;
        return room;
    }
};

size_t WideFindLines(ChunkMasker masker, const char* from, const char* end, MarkerLine* lines,
                     size_t capacity, MonthFilter* filter) {
    if (size_t(end - from) < kShortestTail || capacity == 0)
        return 0;
    // An anchor past this leaves too few bytes for any text; KindsAt checks each one exactly.
    const char* const last = end - kShortestTail;
    LineGathering gathering{from, end, lines, capacity, filter};
    ChunkMasks masks;
    masks.lineFeeds[0] = 0;
    for (const char* c = from; c <= last; c += kChunkBytes) {
        const size_t size = std::min(kChunkBytes, size_t(end - c));
        masker(c, size, end, last, &masks);
        if (!gathering.Take(c, size, masks))
            return gathering.found;
        masks.lineFeeds[0] = masks.lineFeeds[kChunkWords];
    }
    if (gathering.open.begin)
        lines[gathering.found++] = gathering.open;
    return gathering.found;
}

// Asked while static objects are made, so the processor's features are read here first.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
const bool kHasAvx512 = kHasAvx2 && __builtin_cpu_supports("avx512bw");
#endif

} // namespace

MarkerHit FindMarkerText(const char* begin, const char* from, const char* end) {
    const char* p = from;
#ifdef __x86_64__
    if (kHasAvx2) {
        Step step = NextWideStep(p, end);
        for (; step.mask; step = NextWideStep(step.at + 32, end)) {
            const MarkerHit hit = CheckCandidates(begin, step.at, step.mask, end);
            if (hit.anchor)
                return hit;
        }
        p = step.at;
    }
#endif
#ifdef __SSE2__
    // Each of the sixteen places of a step is a candidate when either run's first and last bytes
    // stand there and at the run's distance; the rare candidate is then checked whole.
    const __m128i conn0 = _mm_set1_epi8(kConnectionRun.bytes[0]);
    const __m128i connLast = _mm_set1_epi8(kConnectionRun.bytes[kConnLast]);
    const __m128i sess0 = _mm_set1_epi8(kSessionRun.bytes[0]);
    const __m128i sessLast = _mm_set1_epi8(kSessionRun.bytes[kSessLast]);
    for (; size_t(end - p) >= 16 + kLastProbe; p += 16) {
        const auto at = [p](size_t offset) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + offset));
        };
        const __m128i v0 = at(0);
        const __m128i conn =
            _mm_and_si128(_mm_cmpeq_epi8(v0, conn0), _mm_cmpeq_epi8(at(kConnLast), connLast));
        const __m128i sess =
            _mm_and_si128(_mm_cmpeq_epi8(v0, sess0), _mm_cmpeq_epi8(at(kSessLast), sessLast));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(conn, sess)))) {
            const MarkerHit hit = CheckCandidates(begin, p, mask, end);
            if (hit.anchor)
                return hit;
        }
    }
#endif
    for (; end - p >= static_cast<std::ptrdiff_t>(kShortestTail); ++p) {
        if (!MayBeAnchor(p))
            continue;
        if (const unsigned kinds = KindsAt(begin, p, end))
            return MarkerHit{p, kinds};
    }
    return MarkerHit{nullptr, 0};
}

size_t FindMarkerLines(const char* from, const char* end, MarkerLine* lines, size_t capacity,
                       MonthFilter* filter) {
#ifdef __x86_64__
    if (kHasAvx512)
        return WideFindLines(Wide512ChunkMasks, from, end, lines, capacity, filter);
#endif
    return FindMarkerLinesAvx2(from, end, lines, capacity, filter);
}

size_t FindMarkerLinesAvx2(const char* from, const char* end, MarkerLine* lines, size_t capacity,
                           MonthFilter* filter) {
#ifdef __x86_64__
    if (kHasAvx2)
        return WideFindLines(WideChunkMasks, from, end, lines, capacity, filter);
#endif
    return FindMarkerLinesNarrow(from, end, lines, capacity, filter);
}

size_t FindMarkerLinesNarrow(const char* from, const char* end, MarkerLine* lines, size_t capacity,
                             MonthFilter* filter) {
    size_t found = 0;
    for (MarkerHit hit; found < capacity && (hit = FindMarkerText(from, from, end)).anchor;) {
        const void* before = memrchr(from, '\n', size_t(hit.anchor - from));
        MarkerLine& line = lines[found];
        line.begin = before ? static_cast<const char*>(before) + 1 : from;
        const void* lf = std::memchr(hit.anchor, '\n', size_t(end - hit.anchor));
        line.end = lf ? static_cast<const char*>(lf) + 1 : end; // no LF left: rewritten meanwhile
        line.kinds = hit.kinds;
        while (line.kinds != (kConnectionMarker | kSessionMarker) &&
               (hit = FindMarkerText(line.begin, hit.anchor + 1, line.end)).anchor)
            line.kinds |= hit.kinds;
        line.nul = std::memchr(line.begin, '\0', size_t(line.end - line.begin)) != nullptr;
        from = line.end;
        if (!filter || !Dropped(line, *filter))
            ++found;
    }
    return found;
}
