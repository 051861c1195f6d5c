#include "modemlog/connection_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "modemlog/log_time.h"
#include "modemlog/marker_scanner.h"

namespace {

unsigned Digit(char c) {
    return static_cast<unsigned char>(c) - unsigned{'0'};
}

bool IsDigit(char c) {
    return Digit(c) <= 9;
}

// Most pieces of a long log lie in months far from the period. Where a stamp's month and year
// columns are digits, those are its month and year whichever way its fields are read, and each
// other field, two columns wide, reads as -9 to 99: whether any such reading can fall within the
// period is decided once for a run of pieces of one month.
class MonthFilter {
public:
    explicit MonthFilter(TimeValueConverter& converter) : m_converter(converter) {}

    bool MayCount(const char* piece) {
        // Column by column, so that nothing past a NUL is read; the separators may be anything
        // else.
        if (!IsDigit(piece[0]) || !IsDigit(piece[1]) || !piece[2] || !piece[3] || !piece[4] ||
            !piece[5] || !IsDigit(piece[6]) || !IsDigit(piece[7]) || !IsDigit(piece[8]) ||
            !IsDigit(piece[9]))
            return true;
        // The month's two bytes and the year's four as one number.
        uint32_t year;
        std::memcpy(&year, piece + 6, sizeof year);
        uint16_t month;
        std::memcpy(&month, piece, sizeof month);
        const uint64_t key = uint64_t{year} << 16 | month;
        if (key != m_monthKey)
            JudgeMonth(piece, key);
        return m_monthMayCount;
    }

private:
    __attribute__((noinline)) void JudgeMonth(const char* piece, uint64_t key) {
        const int month = static_cast<int>(Digit(piece[0]) * 10 + Digit(piece[1]));
        const int year = static_cast<int>(Digit(piece[6]) * 1000 + Digit(piece[7]) * 100 +
                                          Digit(piece[8]) * 10 + Digit(piece[9]));
        struct tm earliest = {}, latest = {};
        earliest.tm_year = latest.tm_year = year - 1900;
        earliest.tm_mon = latest.tm_mon = month - 1;
        earliest.tm_mday = earliest.tm_hour = earliest.tm_min = earliest.tm_sec = -9;
        latest.tm_mday = latest.tm_hour = latest.tm_min = latest.tm_sec = 99;
        m_monthKey = key;
        m_monthMayCount = m_converter.MayReach(earliest, latest);
    }

    TimeValueConverter& m_converter;    // the total's own, whose looks it shares
    uint64_t m_monthKey = ~uint64_t{0}; // the month and year bytes last judged, never all ones
    bool m_monthMayCount = true;
};

// The totaling state machine of one period, fed the time values of the pieces with a marker.
class PeriodTotal {
public:
    PeriodTotal(TimeValue start, TimeValue end) : m_start(start), m_end(end), m_from(start) {}

    void Piece(TimeValue t, bool connection, bool session) {
        if (t < m_start || t > m_end)
            return;
        if (m_state != kOpen && connection) {
            m_from = t;
            m_state = kOpen;
        } else if (m_state != kClosed && session) {
            m_total += int64_t{t} - m_from;
            m_state = kClosed;
        }
    }

    int64_t Total() const {
        return m_state == kOpen ? m_total + (int64_t{m_end} - m_from) : m_total;
    }

private:
    enum State { kInitial = -1, kClosed = 0, kOpen = 1 };

    TimeValue m_start;
    TimeValue m_end;
    State m_state = kInitial;
    TimeValue m_from; // start of the open connection
    int64_t m_total = 0;
};

// Only pieces with a marker can change a total, so it is fed those alone.
class ConnectionTotal : public MarkerVisitor {
public:
    ConnectionTotal(TimeValue start, TimeValue end)
        : m_total(start, end), m_converter(start, end), m_filter(m_converter) {}

    void Piece(const char* piece, bool connection, bool session) override {
        if (m_filter.MayCount(piece))
            Count(piece, connection, session);
    }

    int64_t Total() const { return m_total.Total(); }

private:
    // Out of line, so that the far more frequent pieces of far months take no stack frame.
    __attribute__((noinline)) void Count(const char* piece, bool connection, bool session) {
        m_total.Piece(m_converter.Convert(LogTimeFields(piece)), connection, session);
    }

    PeriodTotal m_total;
    TimeValueConverter m_converter; // ParseLogTime's value within the period, looked up once a day
    MonthFilter m_filter;
};

// Each piece is converted once, exactly wherever any of the periods could take it: within the
// span from the earliest start to the latest end.
class ConnectionTotals : public MarkerVisitor {
public:
    explicit ConnectionTotals(const std::vector<ScanPeriod>& periods)
        : m_converter(Span(periods)), m_filter(m_converter) {
        for (const ScanPeriod& p : periods)
            m_totals.emplace_back(p.start, p.end);
    }

    void Piece(const char* piece, bool connection, bool session) override {
        if (!m_filter.MayCount(piece))
            return;
        const TimeValue t = m_converter.Convert(LogTimeFields(piece));
        for (PeriodTotal& total : m_totals)
            total.Piece(t, connection, session);
    }

    std::vector<int64_t> Totals() const {
        std::vector<int64_t> totals;
        for (const PeriodTotal& total : m_totals)
            totals.push_back(total.Total());
        return totals;
    }

private:
    static TimeValueConverter Span(const std::vector<ScanPeriod>& periods) {
        TimeValue low = 0, high = -1;
        for (const ScanPeriod& p : periods) {
            if (p.start > p.end)
                continue; // takes no piece
            if (low > high) {
                low = p.start;
                high = p.end;
            } else {
                low = std::min(low, p.start);
                high = std::max(high, p.end);
            }
        }
        return TimeValueConverter(low, high);
    }

    std::vector<PeriodTotal> m_totals;
    TimeValueConverter m_converter;
    MonthFilter m_filter;
};

} // namespace

int64_t ScanConnectionTime(TextStream& log, TimeValue start, TimeValue end) {
    ConnectionTotal total(start, end);
    ScanMarkers(log, total); // a read error ends it; the stream's Failed() tells
    return total.Total();
}

std::vector<int64_t> ScanConnectionTimes(TextStream& log, const std::vector<ScanPeriod>& periods) {
    ConnectionTotals totals(periods);
    ScanMarkers(log, totals);
    return totals.Totals();
}
