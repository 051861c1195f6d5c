#include "modemlog/call_scan.h"

#include <algorithm>

#include "modemlog/markers.h"
#include "modemlog/periods_scan.h"

namespace {

// The totaling state machine of one period, keeping each interval it adds.
class PeriodCalls {
public:
    PeriodCalls(TimeValue start, TimeValue end) : m_start(start), m_end(end), m_from(start) {}

    void Piece(TimeValue t, unsigned kinds) {
        if (t < m_start || t > m_end)
            return;
        if (m_state != kOpen && (kinds & kConnectionMarker)) {
            m_from = t;
            m_state = kOpen;
        } else if (m_state != kClosed && (kinds & kSessionMarker)) {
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

} // namespace

std::vector<std::vector<Call>> ScanCalls(TextStream& log, const std::vector<ScanPeriod>& periods) {
    std::vector<std::vector<Call>> calls;
    for (PeriodCalls& period : ScanPeriods<PeriodCalls>(log, periods))
        calls.push_back(period.Finish());
    return calls;
}

int64_t CallSeconds(const std::vector<Call>& calls) {
    int64_t seconds = 0;
    for (const Call& call : calls)
        seconds += call.seconds;
    return seconds;
}
