#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/time_value.h"

// The local standard-time reading that MakeTimeValue turns into `value`: the clock the log's
// stamps are read on. Where the zone repeated a reading, either; where no reading gives the value
// (only about a change of the zone's standard offset), the nearest the search found.
struct tm StandardReading(TimeValue value);

// Seconds since 1970 of StandardReading(value) as if it were UTC: the wall clock, as one number.
int64_t StandardWallClock(TimeValue value);

// StandardWallClock for many values in a row, mostly of the same few days: each day's rule is
// looked up once while the values stay in it. Not for use across a change of the time zone.
class StandardClock {
public:
    int64_t WallClock(TimeValue value);

private:
    TimeValueConverter m_converter;
    bool m_haveDay = false;
    int64_t m_dayWallClock = 0; // the day's midnight as seconds since 1970 taken as UTC
    int64_t m_dayFirst = 0;     // its time value
};

// "1998-06-10T21:00:00": StandardReading(value) as text, `between` parting the date and the time.
std::string ReadingText(TimeValue value, char between = 'T');
