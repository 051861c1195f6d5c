/*
 * Turns the connections of each period into calls kept one by one, where a plain total would only
 * add them up. ScanPeriods works through the log for all periods together, and each period's list
 * is taken once it is finished.
 */
#include "modemlog/call_scan.h"

#include <algorithm>

#include "modemlog/period_connections.h"
#include "modemlog/periods_scan.h"

namespace {

// Each connection of a period as a call.
struct Calls {
    void Add(TimeValue from, TimeValue to, bool cutAtStart, bool cutAtEnd) {
        // Widened to 64 bits before the subtraction; the result may be negative.
        list.push_back(Call{from, to, int64_t{to} - from, cutAtStart, cutAtEnd});
    }
    std::vector<Call> list;
};

} // namespace

std::vector<std::vector<Call>> ScanCalls(TextStream& log, const std::vector<ScanPeriod>& periods) {
    std::vector<std::vector<Call>> calls;
    for (PeriodConnections<Calls>& period : ScanPeriods<PeriodConnections<Calls>>(log, periods))
        calls.push_back(period.Finish().list);
    return calls;
}

int64_t CallSeconds(const std::vector<Call>& calls) {
    int64_t seconds = 0;
    for (const Call& call : calls)
        seconds += call.seconds;
    return seconds;
}
