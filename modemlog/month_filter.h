#pragma once

#include <cstdint>
#include <cstring>

#include "platform/time_value.h"

// Most pieces of a long log lie in months far from the period. Where a stamp's month and year
// columns are digits, those are its month and year whichever way its fields are read, and each
// other field, two columns wide, reads as -9 to 99: whether any such reading can fall within the
// converter's range is decided once for a run of pieces of one month.
class MonthFilter {
public:
    explicit MonthFilter(TimeValueConverter& converter) : m_converter(converter) {}

    // False only where no reading of the piece's stamp can convert into the range. Reads the
    // piece's first ten bytes, column by column, so that nothing past a NUL is read; the
    // separators may be anything else.
    bool MayCount(const char* piece) {
        if (!IsDigit(piece[0]) || !IsDigit(piece[1]) || !piece[2] || !piece[3] || !piece[4] ||
            !piece[5] || !IsDigit(piece[6]) || !IsDigit(piece[7]) || !IsDigit(piece[8]) ||
            !IsDigit(piece[9]))
            return true;
        const uint64_t key = Key(piece);
        if (key != m_monthKey)
            JudgeMonth(piece, key);
        return m_monthMayCount;
    }

    enum Verdict { kMayCount, kRejected, kUnjudged };

    // What is known without judging a month: the month last judged and its answer, as a value
    // that a search holds in registers while it goes through a chunk.
    struct Knowledge {
        uint64_t monthKey;
        bool monthMayCount;

        // MayCount for ten bytes of a line that holds no NUL, as far as it is known: kUnjudged
        // where the stamp's month is not the one last judged. Reads the line and nothing else,
        // so that a search of a mapped file can ask it where a fault may end the read. A stamp
        // whose month and year bytes are those last judged has digits there, so the month's
        // answer stands without a test of each.
        Verdict Of(const char* line) const {
            if (Key(line) == monthKey)
                return monthMayCount ? kMayCount : kRejected;
            if (!IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[6]) || !IsDigit(line[7]) ||
                !IsDigit(line[8]) || !IsDigit(line[9]))
                return kMayCount;
            return kUnjudged;
        }
    };
    Knowledge Known() const { return Knowledge{m_monthKey, m_monthMayCount}; }

private:
    static bool IsDigit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} <= 9; }

    // The month's two bytes and the year's four as one number, never all ones.
    static uint64_t Key(const char* stamp) {
        uint32_t year;
        std::memcpy(&year, stamp + 6, sizeof year);
        uint16_t month;
        std::memcpy(&month, stamp, sizeof month);
        return uint64_t{year} << 16 | month;
    }

    void JudgeMonth(const char* piece, uint64_t key);

    TimeValueConverter& m_converter;    // the total's own, whose looks it shares
    uint64_t m_monthKey = ~uint64_t{0}; // the month and year bytes last judged, never all ones
    bool m_monthMayCount = true;
};
