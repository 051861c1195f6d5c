#include "modemlog/connection_scan.h"

#include "modemlog/log_time.h"
#include "modemlog/markers.h"

namespace {

enum ScanState { kInitial = -1, kClosed = 0, kOpen = 1 };

} // namespace

int64_t ScanConnectionTime(TextStream& log, TimeValue start, TimeValue end) {
    char piece[256];
    ScanState state = kInitial;
    TimeValue connected = start;
    int64_t total = 0;
    while (log.GetLine(piece, sizeof piece)) {
        const TimeValue t = ParseLogTime(piece);
        if (t < start || t > end)
            continue;
        if (state != kOpen && HasConnectionMarker(piece)) {
            connected = t;
            state = kOpen;
        } else if (state != kClosed && HasSessionMarker(piece)) {
            total += int64_t{t} - connected;
            state = kClosed;
        }
    }
    if (state == kOpen)
        total += int64_t{end} - connected;
    return total;
}
