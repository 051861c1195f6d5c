#pragma once

#include <cstddef>
#include <cstdint>

// A line told apart from others by its length and a 64-bit hash of its text-mode bytes, built up
// from as many parts as the line comes in; two different lines of one log share one by chance
// alone, about once in 2^64.
struct LineDigest {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    uint64_t length = 0;

    void Add(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
        length += size;
    }
    bool operator==(const LineDigest&) const = default;
};
