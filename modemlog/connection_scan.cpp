/*
 * Totals connection seconds by handing a summing collector to the shared period scan, then reading
 * each period's sum from what Finish returns. One period or many go through the same scan.
 */
#include "modemlog/connection_scan.h"

#include <algorithm>
#include <cstdint>

#include "modemlog/period_connections.h"
#include "modemlog/periods_scan.h"

namespace {

// The seconds of a period's connections.
struct Seconds {
    void Add(TimeValue from, TimeValue to, bool /*cutAtStart*/, bool /*cutAtEnd*/) {
        // Widened before subtracting, so the difference is taken in 64 bits; a stretch from 100 to
        // 160 adds 60.
        total += int64_t{to} - from;
    }
    int64_t total = 0;
};
using PeriodTotal = PeriodConnections<Seconds>;

} // namespace

int64_t ScanConnectionTime(TextStream& log, TimeValue start, TimeValue end) {
    return ScanPeriods<PeriodTotal>(log, {ScanPeriod{start, end}})[0].Finish().total;
}

std::vector<int64_t> ScanConnectionTimes(TextStream& log, const std::vector<ScanPeriod>& periods) {
    std::vector<int64_t> totals;
    for (PeriodTotal& period : ScanPeriods<PeriodTotal>(log, periods))
        totals.push_back(period.Finish().total);
    return totals;
}

TimeValueConverter ConverterSpanning(const std::vector<ScanPeriod>& periods) {
    // low > high means no period has been taken yet. Periods 50-90 and 10-20 give 10-90; with none
    // usable the converter gets the empty span 0 to -1.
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
