#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/time_value.h"

// The time value of a log piece's fixed-column timestamp, or -1. Columns past the piece's end read
// as empty fields.
TimeValue ParseLogTime(const char* piece);

// The broken-down local time that ParseLogTime converts, for callers that convert many in a row.
struct tm LogTimeFields(const char* piece);
// The same for a NUL-terminated piece of `size` bytes, none of them NUL, whose length is known.
struct tm LogTimeFields(const char* piece, size_t size);

// converter.Convert(LogTimeFields(piece, size)) for pieces in a row. A piece of the same day as the
// one before, its time of day plain, takes its value from the day's rule rather than its fields:
// in a log, most marker lines share their day with the one before.
class LogClock {
public:
    explicit LogClock(TimeValueConverter& converter) : m_converter(converter) {}

    TimeValue Convert(const char* piece, size_t size);

private:
    TimeValueConverter& m_converter;
    // Columns 0-7 and 2-9 of the day's stamp; 0 while there is no day, since no piece holds a NUL.
    uint64_t m_head = 0;
    uint64_t m_date = 0;
    int64_t m_first = 0;
    int m_step = 0;
};
