#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A line told apart from others by its length and two 64-bit hashes of its text-mode bytes, built
// up from as many parts as the line comes in, with the same result however it is cut; two
// different lines of one log share one by chance alone, far less than once in 2^64.
struct LineDigest {
    uint64_t hash = 14695981039346656037ull; // of the even words, counted from 0
    uint64_t oddHash = 14695981039346656037ull;
    uint64_t length = 0;
    uint64_t pending = 0; // the bytes after the last whole eight, the first one lowest

    // Eight bytes at a time, a multiply each, for every marker line that a compaction copies; the
    // even and the odd words in two hashes, so that their multiplies wait on each other only
    // every other word. Each step is a bijection of its
    // hash, so two lines that differ in one word never meet again.
    void Add(const char* data, size_t size) {
        uint64_t even = hash, odd = oddHash;
        size_t filled = length % 8;
        bool oddWord = (length / 8) % 2 != 0; // the next word to mix
        length += size;
        if (filled > 0) {
            for (; filled < 8 && size > 0; ++filled, ++data, --size)
                pending |= uint64_t{static_cast<unsigned char>(*data)} << (8 * filled);
            if (filled < 8)
                return;
            (oddWord ? odd : even) = Mix(oddWord ? odd : even, pending);
            oddWord = !oddWord;
            pending = 0;
        }
        if (oddWord && size >= 8) {
            odd = Mix(odd, Word(data));
            data += 8;
            size -= 8;
        }
        for (; size >= 16; data += 16, size -= 16) {
            even = Mix(even, Word(data));
            odd = Mix(odd, Word(data + 8));
        }
        if (size >= 8) {
            even = Mix(even, Word(data));
            data += 8;
            size -= 8;
        }
        for (size_t i = 0; i < size; ++i)
            pending |= uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
        hash = even;
        oddHash = odd;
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

    static uint64_t Mix(uint64_t hash, uint64_t word) {
        return ((hash << 23 | hash >> 41) ^ word) * 1099511628211ull;
    }
};
