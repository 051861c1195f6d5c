#include "modemlog/standard_reading.h"

#include <cstdio>

namespace {

struct tm UtcFields(int64_t wallClock) {
    const time_t seconds = static_cast<time_t>(wallClock);
    struct tm fields = {};
    gmtime_r(&seconds, &fields);
    fields.tm_isdst = 0;
    return fields;
}

} // namespace

int64_t StandardWallClock(TimeValue value) {
    // The reading that MakeTimeValue maps onto the value, found from the value read as UTC by
    // correcting with the offset each guess shows; a standard offset changes so seldom that one
    // correction nearly always lands.
    int64_t wallClock = value;
    for (int i = 0; i < 4; ++i) {
        const TimeValue guess = MakeTimeValue(UtcFields(wallClock));
        if (guess == value || guess == -1)
            break;
        wallClock += int64_t{value} - guess;
    }
    return wallClock;
}

int64_t StandardClock::WallClock(TimeValue value) {
    constexpr int64_t kDay = 86400;
    if (m_haveDay && value >= m_dayFirst && value < m_dayFirst + kDay)
        return m_dayWallClock + (value - m_dayFirst);
    // The day that the value's reading falls on, found as StandardWallClock finds it, then its
    // rule: where one offset holds for the whole day, every value in it is read by that.
    const int64_t wallClock = StandardWallClock(value);
    const int64_t midnight = wallClock - (wallClock % kDay + kDay) % kDay;
    int64_t first = 0;
    int step = 0;
    struct tm reading = UtcFields(midnight);
    m_haveDay = m_converter.DayRule(reading, &first, &step) && step == 1 && first <= value &&
                value < first + kDay;
    if (m_haveDay) {
        m_dayWallClock = midnight;
        m_dayFirst = first;
    }
    return wallClock;
}

struct tm StandardReading(TimeValue value) {
    return UtcFields(StandardWallClock(value));
}

std::string ReadingText(TimeValue value, char between) {
    const struct tm r = StandardReading(value);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", r.tm_year + 1900,
                  r.tm_mon + 1, r.tm_mday, between, r.tm_hour, r.tm_min, r.tm_sec);
    return text;
}
