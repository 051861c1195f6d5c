#pragma once

#include <cstdint>
#include <ctime>

// Seconds since 1970-01-01 00:00:00 UTC, compared as signed integers; -1 is "cannot be represented".
using TimeValue = int32_t;

// Seconds since 1970 UTC of a local standard-time reading, or -1 where 32 bits cannot hold it.
// Fields out of range carry into their neighbours; tm_isdst, tm_wday and tm_yday are ignored.
TimeValue MakeTimeValue(const struct tm& local);
