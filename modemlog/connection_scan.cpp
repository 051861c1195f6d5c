#include "modemlog/connection_scan.h"

#include <algorithm>
#include <cstdint>

#include "modemlog/log_time.h"
#include "modemlog/marker_scanner.h"
#include "modemlog/month_filter.h"
#include "modemlog/periods_scan.h"

namespace {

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
        : m_total(start, end), m_converter(start, end), m_clock(m_converter),
          m_filter(m_converter) {}

    void Piece(const char* piece, bool connection, bool session) override {
        if (m_filter.MayCount(piece))
            Count(LogTimeFields(piece), connection, session);
    }
    void WholeLine(const char* piece, size_t size, bool connection, bool session) override {
        m_total.Piece(m_clock.Convert(piece, size), connection, session);
    }
    MonthFilter* PieceFilter() override { return &m_filter; }

    int64_t Total() const { return m_total.Total(); }

private:
    // Out of line, so that the far more frequent pieces of far months take no stack frame.
    __attribute__((noinline)) void Count(const struct tm& stamp, bool connection, bool session) {
        m_total.Piece(m_converter.Convert(stamp), connection, session);
    }

    PeriodTotal m_total;
    TimeValueConverter m_converter; // ParseLogTime's value within the period, looked up once a day
    LogClock m_clock;
    MonthFilter m_filter;
};

} // namespace

int64_t ScanConnectionTime(TextStream& log, TimeValue start, TimeValue end) {
    ConnectionTotal total(start, end);
    ScanMarkers(log, total); // a read error ends it; the stream's Failed() tells
    return total.Total();
}

std::vector<int64_t> ScanConnectionTimes(TextStream& log, const std::vector<ScanPeriod>& periods) {
    PeriodsScan<PeriodTotal> scan(periods);
    ScanMarkers(log, scan);
    std::vector<int64_t> totals;
    for (const PeriodTotal& total : scan.periods())
        totals.push_back(total.Total());
    return totals;
}

TimeValueConverter ConverterSpanning(const std::vector<ScanPeriod>& periods) {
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
