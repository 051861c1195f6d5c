#pragma once

#include <cstdint>
#include <vector>

#include "modemlog/connection_scan.h"
#include "platform/text_stream.h"
#include "platform/time_value.h"

// One interval that the total of a period adds: from a connection line, or from the period's
// first second where a session line comes first, to a session line, or to the period's last
// second where the connection is still open.
struct Call {
    TimeValue start;
    TimeValue end;
    int64_t seconds; // end - start; negative where the session line is stamped before its start
    bool cutAtStart; // started at the period's first second
    bool cutAtEnd;   // ended at the period's last second

    bool operator==(const Call&) const = default;
};

// The calls of each period, in log order, in one reading of the rest of the stream: the seconds
// of a period's calls add up to what ScanConnectionTime gives for it.
std::vector<std::vector<Call>> ScanCalls(TextStream& log, const std::vector<ScanPeriod>& periods);

// The sum of the calls' seconds.
int64_t CallSeconds(const std::vector<Call>& calls);
