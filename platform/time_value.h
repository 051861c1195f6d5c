#pragma once

#include <cstdint>
#include <ctime>

// Seconds since 1970-01-01 00:00:00 UTC, compared as signed integers; -1 is "cannot be
// represented".
using TimeValue = int32_t;

// Seconds since 1970 UTC of a local standard-time reading, or -1 where 32 bits cannot hold it.
// Fields out of range carry into their neighbours; tm_isdst, tm_wday and tm_yday are ignored.
TimeValue MakeTimeValue(const struct tm& local);

// Has the local time zone read once for the process, as the C runtime reads it, rather than looked
// up again on disk by every conversion while TZ is unset, as glibc does. For the start of main,
// before any thread that might read the environment.
void ReadTimeZoneOnce();

// MakeTimeValue for a run of readings, with the zone's standard offset looked up once per day
// rather than once per reading. Zone data never moves the offset twice within one day, so a day
// whose first and last seconds have the same offset has it throughout; other days take the slow
// path for every reading. Not for use across a change of the time zone.
class TimeValueConverter {
public:
    TimeValueConverter() = default;
    // For a caller that wants only values within [low, high]: a reading that cannot land there
    // converts to some value outside it without the zone being asked, which on glibc saves a
    // look at the zone file for every day of a long log.
    TimeValueConverter(TimeValue low, TimeValue high) : m_low(low), m_high(high) {}

    TimeValue Convert(const struct tm& local);

    // False when no reading from `earliest` to `latest` (two readings of one month, their other
    // fields in between) can convert into [low, high], -1 included, so that none of them need be
    // converted.
    bool MayReach(const struct tm& earliest, const struct tm& latest);

    // How Convert takes the readings of the day that `midnight` (a reading at 00:00:00) begins:
    // each to `*first` plus `*step` (1 or 0) times its second of the day, for every second of the
    // day. False where no such rule holds for the whole day: about a change of the zone's offset,
    // an edge of the window, or an edge of what a time value can hold.
    bool DayRule(const struct tm& midnight, int64_t* first, int* step);

private:
    int64_t WallClock(const struct tm& local);
    void LookUpDay(int64_t day);

    int64_t m_low = INT64_MIN;
    int64_t m_high = INT64_MAX;
    int64_t m_day = INT64_MIN;
    int64_t m_offset = 0; // UTC minus wall clock on m_day
    bool m_uniform = false;
    bool m_haveMonth = false;
    int m_year = 0; // tm_year and tm_mon of the month that m_monthStart is
    int m_month = 0;
    int64_t m_monthStart = 0; // days since 1970 of its first day
};
