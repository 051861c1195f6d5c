#include "modemlog/marker_search.h"

#if defined(__x86_64__)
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

#include "modemlog/marker_chunk.h"
#include "modemlog/markers.h"
#include "modemlog/month_filter.h"

namespace {

using marker_chunk::Find;
using marker_chunk::kChunkBytes;
using marker_chunk::kConnectionRun;
using marker_chunk::kSessionRun;

constexpr const marker_chunk::Run& RunOf(MarkerKind kind) {
    return kind == kConnectionMarker ? kConnectionRun : kSessionRun;
}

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
        const marker_chunk::Run& run = RunOf(marker.kind);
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
    MarkerLine open{nullptr, nullptr, 0, false, false};
    const char* passed = nullptr; // candidates before this need no look: their line is settled

    // The first byte of the line around the place at bit `bit` of word `w`: in that word or the
    // one before, as a short line's start nearly always is, chosen without a branch.
    const char* LineStart(const char* c, const marker_chunk::ChunkMasks& m, size_t w,
                          unsigned bit) const {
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
    const char* LineEnd(const char* c, const marker_chunk::ChunkMasks& m, size_t w,
                        unsigned bit) const {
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

    // The candidates of one chunk; false once the batch is full or ends with an unjudged line. The
    // open line is kept in a local, whose fields stay in registers, rather than in the member,
    // whose fields stored one by one and then read back whole would stall that read; the filter's
    // knowledge, which no store of a line can change, is a local value for the same reason.
    bool Take(const char* c, size_t size, const marker_chunk::ChunkMasks& m) {
        constexpr unsigned kBoth = kConnectionMarker | kSessionMarker;
        MarkerLine line = open;
        const MonthFilter::Knowledge known = filter ? filter->Known() : MonthFilter::Knowledge{};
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
                MarkerLine next{LineStart(c, m, w, bit), LineEnd(c, m, w, bit), 0, false, false};
                // The chunk's own flag tells for a line within it, nearly every line.
                const bool unsure = m.nul | (next.begin < c) | (next.end > c + size);
                next.nul = __builtin_expect(unsure, 0) &&
                           std::memchr(next.begin, '\0', size_t(next.end - next.begin));
                if (filter && IsOnePiece(next)) {
                    const MonthFilter::Verdict verdict = known.Of(next.begin);
                    if (verdict == MonthFilter::kRejected) {
                        settled = next.end;
                        continue;
                    }
                    next.unjudged = verdict == MonthFilter::kUnjudged;
                }
                next.kinds = KindsAt(from, anchor, end);
                if (!next.kinds)
                    continue;
                if (line.begin) {
                    lines[found++] = line;
                    // The caller judges an unjudged line's month before the search goes on.
                    if (found == capacity || line.unjudged) {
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

// The machine forms of the chunk masks, each a vector of kLanes bytes (see chunk_masker.h).
namespace scalar {
struct V {
    static constexpr size_t kLanes = 1;
    using Vec = unsigned char;
    using Mask = bool;
    static Vec Load(const char* p) { return static_cast<unsigned char>(*p); }
    static Vec LoadUpTo(const char* p, size_t) { return Load(p); }
    static Vec Splat(char c) { return static_cast<unsigned char>(c); }
    static Mask Eq(Vec a, Vec b) { return a == b; }
    static Mask EqWhere(Mask m, Vec a, Vec b) { return m & (a == b); }
    static Mask Or(Mask a, Mask b) { return a | b; }
    static Vec Min(Vec a, Vec b) { return std::min(a, b); }
    static uint64_t Bits(Mask m) { return m; }
    static void Keep(Vec&) {}
};
#include "modemlog/chunk_masker.h"
} // namespace scalar

#ifdef __SSE2__
namespace sse2 {
struct V {
    static constexpr size_t kLanes = 16;
    using Vec = __m128i;
    using Mask = __m128i;
    static Vec Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static Vec LoadUpTo(const char* p, size_t) { return Load(p); }
    static Vec Splat(char c) { return _mm_set1_epi8(c); }
    static Mask Eq(Vec a, Vec b) { return _mm_cmpeq_epi8(a, b); }
    static Mask EqWhere(Mask m, Vec a, Vec b) { return _mm_and_si128(m, Eq(a, b)); }
    static Mask Or(Mask a, Mask b) { return _mm_or_si128(a, b); }
    static Vec Min(Vec a, Vec b) { return _mm_min_epu8(a, b); }
    static uint64_t Bits(Mask m) { return unsigned(_mm_movemask_epi8(m)); }
    static void Keep(Vec& v) { asm("" : "+x"(v)); }
};
#include "modemlog/chunk_masker.h"
} // namespace sse2
#endif

#ifdef __x86_64__
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
struct V {
    static constexpr size_t kLanes = 32;
    using Vec = __m256i;
    using Mask = __m256i;
    static Vec Load(const char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static Vec LoadUpTo(const char* p, size_t) { return Load(p); }
    static Vec Splat(char c) { return _mm256_set1_epi8(c); }
    static Mask Eq(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
    static Mask EqWhere(Mask m, Vec a, Vec b) { return _mm256_and_si256(m, Eq(a, b)); }
    static Mask Or(Mask a, Mask b) { return _mm256_or_si256(a, b); }
    static Vec Min(Vec a, Vec b) { return _mm256_min_epu8(a, b); }
    static uint64_t Bits(Mask m) { return unsigned(_mm256_movemask_epi8(m)); }
    static void Keep(Vec& v) { asm("" : "+x"(v)); }
};
#include "modemlog/chunk_masker.h"
} // namespace avx2
#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx512bw,avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512bw,avx512f")
#endif
namespace avx512 {
// A compare gives a bit per lane, and a load short of the lanes is masked, not cut.
struct V {
    static constexpr size_t kLanes = 64;
    using Vec = __m512i;
    using Mask = __mmask64;
    // Loaded apart from the compare that takes it, which would otherwise read it under the first
    // compare's mask, and so only once that compare is done.
    static Vec Load(const char* p) {
        Vec v = _mm512_loadu_si512(p);
        asm("" : "+v"(v));
        return v;
    }
    static Vec LoadUpTo(const char* p, size_t n) {
        // Masked even where all lanes are wanted, which the compiler would otherwise make a
        // plain load: the word after a chunk often begins a page not yet read, which a plain
        // load enters far more slowly.
        __mmask64 lanes = n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
        asm("" : "+r"(lanes));
        return _mm512_maskz_loadu_epi8(lanes, p);
    }
    static Vec Splat(char c) { return _mm512_set1_epi8(c); }
    static Mask Eq(Vec a, Vec b) { return _mm512_cmpeq_epi8_mask(a, b); }
    static Mask EqWhere(Mask m, Vec a, Vec b) { return _mm512_mask_cmpeq_epi8_mask(m, a, b); }
    // In a mask register, where the compares leave their masks, rather than in a general one.
    static Mask Or(Mask a, Mask b) { return _kor_mask64(a, b); }
    static Vec Min(Vec a, Vec b) { return _mm512_min_epu8(a, b); }
    static uint64_t Bits(Mask m) { return m; }
    static void Keep(Vec&) {}
};
#include "modemlog/chunk_masker.h"
} // namespace avx512
#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// Asked while static objects are made, so the processor's features are read here first.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
const bool kHasAvx512 = kHasAvx2 && __builtin_cpu_supports("avx512bw");
#endif

// The form's masker, or null where this build or processor has none.
marker_chunk::ChunkMasker MaskerOf(SearchForm form) {
    switch (form) {
#ifdef __x86_64__
    case SearchForm::kAvx512:
        return kHasAvx512 ? avx512::MaskChunk<avx512::V> : nullptr;
    case SearchForm::kAvx2:
        return kHasAvx2 ? avx2::MaskChunk<avx2::V> : nullptr;
#endif
#ifdef __SSE2__
    case SearchForm::kSse2:
        return sse2::MaskChunk<sse2::V>;
#endif
    case SearchForm::kScalar:
        return scalar::MaskChunk<scalar::V>;
    default:
        return nullptr;
    }
}

// The widest form this processor runs.
const marker_chunk::ChunkMasker kWidest = [] {
    for (const SearchForm form : kSearchForms) {
        if (const marker_chunk::ChunkMasker masker = MaskerOf(form))
            return masker;
    }
    return MaskerOf(SearchForm::kScalar);
}();

size_t FindLines(marker_chunk::ChunkMasker masker, const char* from, const char* end,
                 MarkerLine* lines, size_t capacity, MonthFilter* filter) {
    if (size_t(end - from) < kShortestTail || capacity == 0)
        return 0;
    // An anchor past this leaves too few bytes for any text; KindsAt checks each one exactly.
    const char* const last = end - kShortestTail;
    LineGathering gathering{from, end, lines, capacity, filter};
    marker_chunk::ChunkMasks masks;
    masks.lineFeeds[0] = 0;
    for (const char* c = from; c <= last; c += kChunkBytes) {
        const size_t size = std::min(kChunkBytes, size_t(end - c));
        masker(c, size, end, last, &masks);
        if (!gathering.Take(c, size, masks))
            return gathering.found;
        masks.lineFeeds[0] = masks.lineFeeds[marker_chunk::kChunkWords];
    }
    if (gathering.open.begin)
        lines[gathering.found++] = gathering.open;
    return gathering.found;
}

} // namespace

MarkerHit FindMarkerText(const char* begin, const char* from, const char* end) {
    for (const char* p = from; end - p >= static_cast<std::ptrdiff_t>(kShortestTail); ++p) {
        if (!MayBeAnchor(p))
            continue;
        if (const unsigned kinds = KindsAt(begin, p, end))
            return MarkerHit{p, kinds};
    }
    return MarkerHit{nullptr, 0};
}

size_t FindMarkerLines(const char* from, const char* end, MarkerLine* lines, size_t capacity,
                       MonthFilter* filter) {
    return FindLines(kWidest, from, end, lines, capacity, filter);
}

bool CanRun(SearchForm form) {
    return MaskerOf(form) != nullptr;
}

const char* NameOf(SearchForm form) {
    switch (form) {
    case SearchForm::kAvx512:
        return "AVX512BW";
    case SearchForm::kAvx2:
        return "AVX2";
    case SearchForm::kSse2:
        return "SSE2";
    case SearchForm::kScalar:
        return "Scalar";
    }
    return "";
}

size_t FindMarkerLinesIn(SearchForm form, const char* from, const char* end, MarkerLine* lines,
                         size_t capacity, MonthFilter* filter) {
    const marker_chunk::ChunkMasker masker = MaskerOf(form);
    return masker ? FindLines(masker, from, end, lines, capacity, filter) : 0;
}
