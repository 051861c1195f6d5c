// The chunk masks of the marker search, written once over a vector form V. Included by
// marker_search.cpp once for each form, inside the form's namespace and with its instructions
// enabled, so that each form is compiled from this one text; hence no include guard.
//
// V gives kLanes bytes at a time: Vec, Mask, Load, LoadUpTo (which reads no byte past the count
// given, or past the lanes), Splat, Eq, EqWhere (Eq in the lanes that a mask holds), Or, Min,
// Bits (a lane's mask as its bit, the first lane lowest), and Keep, which holds a vector in a
// register across the loop.

// The probe bytes of both runs, the line feed and the NUL, each in every lane.
template <typename V> struct Probes { typename V::Vec conn0, connLast, sess0, sessLast, lf, zero; };

// Made once per chunk and kept in registers, rather than made afresh in every step.
template <typename V> __attribute__((always_inline)) inline Probes<V> MakeProbes() {
    using marker_chunk::kConnectionRun, marker_chunk::kSessionRun;
    Probes<V> p{V::Splat(kConnectionRun.bytes[0]),
                V::Splat(kConnectionRun.bytes[marker_chunk::kConnLast]),
                V::Splat(kSessionRun.bytes[0]),
                V::Splat(kSessionRun.bytes[marker_chunk::kSessLast]),
                V::Splat('\n'),
                V::Splat('\0')};
    V::Keep(p.conn0);
    V::Keep(p.connLast);
    V::Keep(p.sess0);
    V::Keep(p.sessLast);
    return p;
}

// The candidate places, the line feeds and the NULs among the first `inside` of the 64 bytes
// from `q` on (all of them where `Whole`), one bit each; `lowest` takes the least byte of a
// whole word instead of its NULs.
template <typename V, bool Whole>
__attribute__((always_inline)) inline void
MaskWord(const Probes<V>& p, const char* q, size_t inside, uint64_t* candidates,
         uint64_t* lineFeeds, uint64_t* zeros, typename V::Vec* lowest) {
    uint64_t c = 0, l = 0, z = 0;
    for (size_t k = 0; k < (Whole ? 64 : inside); k += V::kLanes) {
        const size_t left = inside - k;
        const auto v0 = Whole ? V::Load(q + k) : V::LoadUpTo(q + k, left);
        const auto vConn = Whole ? V::Load(q + k + marker_chunk::kConnLast)
                                 : V::LoadUpTo(q + k + marker_chunk::kConnLast, left);
        const auto vSess = Whole ? V::Load(q + k + marker_chunk::kSessLast)
                                 : V::LoadUpTo(q + k + marker_chunk::kSessLast, left);
        const auto conn = V::EqWhere(V::Eq(v0, p.conn0), vConn, p.connLast);
        const auto sess = V::EqWhere(V::Eq(v0, p.sess0), vSess, p.sessLast);
        c |= V::Bits(V::Or(conn, sess)) << k;
        l |= V::Bits(V::Eq(v0, p.lf)) << k;
        if constexpr (Whole)
            *lowest = V::Min(*lowest, v0);
        else
            z |= V::Bits(V::Eq(v0, p.zero)) << k;
    }
    const uint64_t mask = Whole || inside == 64 ? ~uint64_t{0} : (uint64_t{1} << inside) - 1;
    *candidates = c & mask;
    *lineFeeds = l & mask;
    *zeros = z & mask;
}

// The line feeds among the first `inside` of the 64 bytes from `q` on.
template <typename V>
__attribute__((always_inline)) inline uint64_t LineFeedsUpTo(const Probes<V>& p, const char* q,
                                                             size_t inside) {
    uint64_t l = 0;
    for (size_t k = 0; k < inside && k < 64; k += V::kLanes)
        l |= V::Bits(V::Eq(V::LoadUpTo(q + k, inside - k), p.lf)) << k;
    return inside >= 64 ? l : l & ((uint64_t{1} << inside) - 1);
}

// A ChunkMasker. Whole words read no byte past the chunk but the probes' few into the next; a
// last word cut short, and the word after the chunk, read only the lanes that hold some of their
// bytes, so that no read goes further past the block than the slack allows.
template <typename V>
void MaskChunk(const char* c, size_t size, const char* end, const char* last,
               marker_chunk::ChunkMasks* m) {
    const Probes<V> probes = MakeProbes<V>();
    typename V::Vec lowest = V::Splat('\xff');
    const size_t whole = size / 64, words = (size + 63) / 64;
    uint64_t nonEmpty = 0, zeros = 0;
    for (size_t w = 0; w < whole; ++w) {
        MaskWord<V, true>(probes, c + 64 * w, 64, &m->candidates[w], &m->lineFeeds[w + 1], &zeros,
                          &lowest);
        nonEmpty |= uint64_t{m->candidates[w] != 0} << w;
    }
    bool nul = V::Bits(V::Eq(lowest, probes.zero)) != 0;
    if (whole < words) {
        MaskWord<V, false>(probes, c + 64 * whole, size % 64, &m->candidates[whole],
                           &m->lineFeeds[whole + 1], &zeros, &lowest);
        nul = nul || zeros != 0;
        nonEmpty |= uint64_t{m->candidates[whole] != 0} << whole;
    }
    // The word after the chunk, as far as it lies before the block's end.
    const char* const after = c + size;
    m->lineFeeds[words + 1] = after < end ? LineFeedsUpTo(probes, after, size_t(end - after)) : 0;
    marker_chunk::FinishChunkMasks(c, words, last, nonEmpty, nul, m);
}
