#pragma once

#include <cstdint>

#include "platform/text_stream.h"
#include "platform/time_value.h"

// Seconds of connection between start and end (both included) over the rest of the stream.
int64_t ScanConnectionTime(TextStream& log, TimeValue start, TimeValue end);
