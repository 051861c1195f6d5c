#include "modemlog/call_scan.h"

#include <algorithm>

#include "modemlog/log_time.h"
#include "modemlog/marker_scanner.h"
#include "modemlog/month_filter.h"

namespace {

// The totaling state machine of one period, keeping each interval it adds.
class PeriodCalls {
public:
    PeriodCalls(TimeValue start, TimeValue end) : m_start(start), m_end(end), m_from(start) {}

    void Piece(TimeValue t, bool connection, bool session) {
        if (t < m_start || t > m_end)
            return;
        if (m_state != kOpen && connection) {
            m_from = t;
            m_state = kOpen;
        } else if (m_state != kClosed && session) {
            m_calls.push_back(Call{m_from, t, int64_t{t} - m_from, m_state == kInitial, false});
            m_state = kClosed;
        }
    }

    std::vector<Call> Finish() {
        if (m_state == kOpen)
            m_calls.push_back(Call{m_from, m_end, int64_t{m_end} - m_from, false, true});
        m_state = kClosed;
        return std::move(m_calls);
    }

private:
    enum State { kInitial = -1, kClosed = 0, kOpen = 1 };

    TimeValue m_start;
    TimeValue m_end;
    State m_state = kInitial;
    TimeValue m_from; // start of the open connection
    std::vector<Call> m_calls;
};

// Each piece is converted once, wherever any of the periods could take it, as the totals are.
class CallCollector : public MarkerVisitor {
public:
    explicit CallCollector(const std::vector<ScanPeriod>& periods)
        : m_converter(Span(periods)), m_clock(m_converter), m_filter(m_converter) {
        for (const ScanPeriod& p : periods)
            m_periods.emplace_back(p.start, p.end);
    }

    void Piece(const char* piece, bool connection, bool session) override {
        if (m_filter.MayCount(piece))
            Count(m_converter.Convert(LogTimeFields(piece)), connection, session);
    }
    void WholeLine(const char* piece, size_t size, bool connection, bool session) override {
        Count(m_clock.Convert(piece, size), connection, session);
    }
    MonthFilter* PieceFilter() override { return &m_filter; }

    std::vector<std::vector<Call>> Finish() {
        std::vector<std::vector<Call>> calls;
        for (PeriodCalls& period : m_periods)
            calls.push_back(period.Finish());
        return calls;
    }

private:
    void Count(TimeValue t, bool connection, bool session) {
        for (PeriodCalls& period : m_periods)
            period.Piece(t, connection, session);
    }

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

    std::vector<PeriodCalls> m_periods;
    TimeValueConverter m_converter;
    LogClock m_clock;
    MonthFilter m_filter;
};

} // namespace

std::vector<std::vector<Call>> ScanCalls(TextStream& log, const std::vector<ScanPeriod>& periods) {
    CallCollector collector(periods);
    ScanMarkers(log, collector); // a read error ends it; the stream's Failed() tells
    return collector.Finish();
}

int64_t CallSeconds(const std::vector<Call>& calls) {
    int64_t seconds = 0;
    for (const Call& call : calls)
        seconds += call.seconds;
    return seconds;
}
