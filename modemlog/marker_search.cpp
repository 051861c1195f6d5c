#include "modemlog/marker_search.h"

#ifdef __x86_64__
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "modemlog/markers.h"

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

// The kinds of the marker texts whose run would begin at `anchor`, each checked whole.
unsigned KindsAt(const char* begin, const char* anchor, const char* end) {
    unsigned kinds = 0;
    const size_t before = size_t(anchor - begin), after = size_t(end - anchor);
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

// Places of `c` among the 32 from `q` on.
__attribute__((target("avx2"), always_inline)) inline unsigned WideBytes(const char* q, char c) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    return unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c))));
}

// The byte after the LF that ends the line around `at`, reading into the slack; `nul` is set
// when a NUL stands on the way.
__attribute__((target("avx2"), always_inline)) inline const char* WideLineEnd(const char* at,
                                                                              bool* nul) {
    for (const char* q = at;; q += 32) {
        const unsigned zeros = WideBytes(q, '\0');
        if (const unsigned lfs = WideBytes(q, '\n')) {
            const unsigned lf = unsigned(__builtin_ctz(lfs));
            *nul |= (zeros & ((1u << lf) - 1)) != 0;
            return q + lf + 1;
        }
        *nul |= zeros != 0;
    }
}

// The first byte of the line around `at`, no earlier than `from`; `nul` is set when a NUL stands
// on the way. Two steps at a time: a marker text usually stands more than 32 bytes into its line.
__attribute__((target("avx2"), always_inline)) inline const char*
WideLineStart(const char* from, const char* at, bool* nul) {
    for (; at - from >= 64; at -= 64) {
        const uint64_t zeros = uint64_t{WideBytes(at - 32, '\0')} << 32 | WideBytes(at - 64, '\0');
        const uint64_t lfs = uint64_t{WideBytes(at - 32, '\n')} << 32 | WideBytes(at - 64, '\n');
        if (lfs) {
            const unsigned lf = unsigned(63 - __builtin_clzll(lfs));
            *nul |= lf < 63 && (zeros >> (lf + 1)) != 0;
            return at - 64 + lf + 1;
        }
        *nul |= zeros != 0;
    }
    // Byte by byte, not memrchr: a call would cost the search its vector constants in registers.
    for (; at > from && at[-1] != '\n'; --at)
        *nul |= at[-1] == '\0';
    return at;
}

// The marker lines of a block as its candidates come, in order. A candidate that holds a marker
// text either falls in the line last found, adding its kinds, or begins the next line.
struct LineGathering {
    const char* from;
    const char* end;
    MarkerLine* lines;
    size_t capacity;
    size_t found = 0;
    MarkerLine open{nullptr, nullptr, 0, false};

    // The candidates of one step; false once the batch is full.
    __attribute__((target("avx2"), always_inline)) bool Take(const char* q, unsigned mask) {
        constexpr unsigned kBoth = kConnectionMarker | kSessionMarker;
        for (; mask; mask &= mask - 1) {
            const char* const anchor = q + __builtin_ctz(mask);
            const bool inOpen = anchor < open.end;
            if (inOpen && open.kinds == kBoth)
                continue;
            const unsigned kinds = KindsAt(from, anchor, end);
            if (!kinds)
                continue;
            if (inOpen) {
                open.kinds |= kinds;
                continue;
            }
            if (open.begin) {
                lines[found++] = open;
                if (found == capacity)
                    return false;
            }
            open.nul = false;
            open.begin = WideLineStart(from, anchor, &open.nul);
            open.end = WideLineEnd(anchor, &open.nul); // before `end`, which follows an LF
            open.kinds = kinds;
        }
        return true;
    }
};

// One pass of 32-byte steps over the block, two at a time where the block allows.
__attribute__((target("avx2"))) size_t WideFindLines(const char* from, const char* end,
                                                     MarkerLine* lines, size_t capacity) {
    if (size_t(end - from) < kShortestTail || capacity == 0)
        return 0;
    // An anchor past this leaves too few bytes for any text; KindsAt checks each one exactly.
    const char* const last = end - kShortestTail;
    LineGathering gathering{from, end, lines, capacity};
    const Probes probes = MakeProbes();
    const char* q = from;
    for (; last - q >= 64; q += 64) {
        const unsigned low = WideCandidates(probes, q), high = WideCandidates(probes, q + 32);
        if (__builtin_expect((low | high) != 0, 0) &&
            (!gathering.Take(q, low) || !gathering.Take(q + 32, high)))
            return gathering.found;
    }
    for (; q <= last; q += 32) {
        unsigned mask = WideCandidates(probes, q);
        if (last - q < 31)
            mask &= (2u << unsigned(last - q)) - 1;
        if (!gathering.Take(q, mask))
            return gathering.found;
    }
    if (gathering.open.begin)
        lines[gathering.found++] = gathering.open;
    return gathering.found;
}

// Asked while static objects are made, so the processor's features are read here first.
const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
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

size_t FindMarkerLines(const char* from, const char* end, MarkerLine* lines, size_t capacity) {
#ifdef __x86_64__
    if (kHasAvx2)
        return WideFindLines(from, end, lines, capacity);
#endif
    return FindMarkerLinesNarrow(from, end, lines, capacity);
}

size_t FindMarkerLinesNarrow(const char* from, const char* end, MarkerLine* lines,
                             size_t capacity) {
    size_t found = 0;
    for (MarkerHit hit; found < capacity && (hit = FindMarkerText(from, from, end)).anchor;) {
        const void* before = memrchr(from, '\n', size_t(hit.anchor - from));
        MarkerLine& line = lines[found++];
        line.begin = before ? static_cast<const char*>(before) + 1 : from;
        line.end =
            static_cast<const char*>(std::memchr(hit.anchor, '\n', size_t(end - hit.anchor))) + 1;
        line.kinds = hit.kinds;
        while (line.kinds != (kConnectionMarker | kSessionMarker) &&
               (hit = FindMarkerText(line.begin, hit.anchor + 1, line.end)).anchor)
            line.kinds |= hit.kinds;
        line.nul = std::memchr(line.begin, '\0', size_t(line.end - line.begin)) != nullptr;
        from = line.end;
    }
    return found;
}
