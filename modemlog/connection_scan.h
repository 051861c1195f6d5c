#pragma once

#include <cstdint>
#include <vector>

#include "platform/text_stream.h"
#include "platform/time_value.h"

// Seconds of connection between start and end (both included) over the rest of the stream.
int64_t ScanConnectionTime(TextStream& log, TimeValue start, TimeValue end);

// A period's first and last second, both included.
struct ScanPeriod {
    TimeValue start;
    TimeValue end;
};

// ScanConnectionTime for each of the periods, in one reading of the rest of the stream: each
// total equals what a scan of its own would give.
std::vector<int64_t> ScanConnectionTimes(TextStream& log, const std::vector<ScanPeriod>& periods);

// The converter of a scan over several periods: from the earliest start to the latest end.
TimeValueConverter ConverterSpanning(const std::vector<ScanPeriod>& periods);
