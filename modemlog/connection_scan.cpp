#include "modemlog/connection_scan.h"

#include <algorithm>
#include <cstdint>

#include "modemlog/markers.h"
#include "modemlog/periods_scan.h"

namespace {

// The totaling state machine of one period, fed the time values of the pieces with a marker.
class PeriodTotal {
public:
    PeriodTotal(TimeValue start, TimeValue end) : m_start(start), m_end(end), m_from(start) {}

    void Piece(TimeValue t, unsigned kinds) {
        if (t < m_start || t > m_end)
            return;
        if (m_state != kOpen && (kinds & kConnectionMarker)) {
            m_from = t;
            m_state = kOpen;
        } else if (m_state != kClosed && (kinds & kSessionMarker)) {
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

} // namespace

int64_t ScanConnectionTime(TextStream& log, TimeValue start, TimeValue end) {
    return ScanPeriods<PeriodTotal>(log, {ScanPeriod{start, end}})[0].Total();
}

std::vector<int64_t> ScanConnectionTimes(TextStream& log, const std::vector<ScanPeriod>& periods) {
    std::vector<int64_t> totals;
    for (const PeriodTotal& total : ScanPeriods<PeriodTotal>(log, periods))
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
