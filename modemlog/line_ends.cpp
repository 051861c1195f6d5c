/*
 * Hunts for an LF in 64 KiB blocks, from the back of the range for the last one and from the front
 * for the first, stopping at the block that holds it. A short read counts as an error, so `size`
 * must not exceed the file's length.
 */
#include "modemlog/line_ends.h"

#include <algorithm>
#include <cstring>

int64_t LastLineEnd(TextStream& file, int64_t from, int64_t size) {
    char buffer[64 * 1024];
    for (int64_t end = size; end > from;) {
        const int64_t begin = std::max<int64_t>(from, end - static_cast<int64_t>(sizeof buffer));
        const size_t want = static_cast<size_t>(end - begin);
        if (file.ReadAt(begin, buffer, want) != want)
            return -1;
        for (size_t i = want; i > 0; --i) {
            // The LF is at i - 1, so begin + i is already past it: index 4 of a block at 100 gives
            // 105.
            if (buffer[i - 1] == '\n')
                return begin + static_cast<int64_t>(i);
        }
        end = begin;
    }
    return from;
}

int64_t FirstLineEnd(TextStream& file, int64_t from, int64_t size) {
    char buffer[64 * 1024];
    for (int64_t at = from; at < size;) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(size - at, sizeof buffer));
        if (file.ReadAt(at, buffer, want) != want)
            return -1;
        if (const void* lf = std::memchr(buffer, '\n', want))
            return at + (static_cast<const char*>(lf) - buffer) + 1;
        at += static_cast<int64_t>(want);
    }
    return -1;
}
