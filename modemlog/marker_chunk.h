#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "modemlog/markers.h"

// What the marker search looks for, derived from the marker table while compiling, and what it
// makes of a chunk of a block: shared by every machine form of the search.
namespace marker_chunk {

inline constexpr size_t kNotFound = ~size_t{0};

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
// the table's texts): a line without its kind's run holds no text of that kind. Indices rather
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

inline constexpr Run kConnectionRun = CommonRun(kConnectionMarker);
inline constexpr Run kSessionRun = CommonRun(kSessionMarker);

// The search tests two bytes of each run, its first and its last, which rarely stand that far
// apart by chance.
static_assert(kConnectionRun.size >= 2 && kSessionRun.size >= 2,
              "the marker texts of a kind must share a run of at least two bytes");

inline constexpr size_t kConnLast = kConnectionRun.size - 1;
inline constexpr size_t kSessLast = kSessionRun.size - 1;

// The search goes a chunk at a time. First, without a branch, the candidate places and the line
// feeds of each 64 bytes as bit masks; then the candidates one by one, each line's ends read off
// the masks. A chunk's masks stay in the first-level cache, and the marker lines of a dense log
// cost no vector search of their own.
inline constexpr size_t kChunkWords = 64;
inline constexpr size_t kChunkBytes = 64 * kChunkWords;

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
inline void FinishChunkMasks(const char* c, size_t words, const char* last, uint64_t nonEmpty,
                             bool nul, ChunkMasks* m) {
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

// Makes the masks of the `size` bytes from `c` on (at most a chunk, all before the block's end
// `end`), where no anchor may lie past `last`; the word before the chunk is left as the caller
// set it.
using ChunkMasker = void (*)(const char* c, size_t size, const char* end, const char* last,
                             ChunkMasks* m);

} // namespace marker_chunk
