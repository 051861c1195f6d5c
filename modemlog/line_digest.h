#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A line told apart from others by its length and a 64-bit hash of its text-mode bytes, built up
// from as many parts as the line comes in, with the same result however it is cut; two different
// lines of one log share one by chance alone, about once in 2^64.
struct LineDigest {
    uint64_t hash = 14695981039346656037ull;
    uint64_t length = 0;
    uint64_t pending = 0; // the bytes after the last whole eight, the first one lowest

    // Eight bytes at a time, a multiply each, where a byte at a time cost a multiply per byte on
    // every marker line a compaction copies. Each step is a bijection of the hash, so two lines
    // that differ in one word never meet again.
    void Add(const char* data, size_t size) {
        size_t filled = length % 8;
        length += size;
        if (filled > 0) {
            for (; filled < 8 && size > 0; ++filled, ++data, --size)
                pending |= uint64_t{static_cast<unsigned char>(*data)} << (8 * filled);
            if (filled < 8)
                return;
            Mix(pending);
            pending = 0;
        }
        for (; size >= 8; data += 8, size -= 8)
            Mix(Word(data));
        for (size_t i = 0; i < size; ++i)
            pending |= uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
    }

    bool operator==(const LineDigest&) const = default;

private:
    static uint64_t Word(const char* data) {
        uint64_t word;
        std::memcpy(&word, data, sizeof word);
        if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
            word = __builtin_bswap64(word);
        return word;
    }

    void Mix(uint64_t word) { hash = ((hash << 23 | hash >> 41) ^ word) * 1099511628211ull; }
};
