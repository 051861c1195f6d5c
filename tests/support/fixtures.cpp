/*
 * Builds test inputs: period rules, time values from UTC readings and repeatable pseudo-random
 * bytes.
 */
#include "support/fixtures.h"

#include <ctime>
#include <random>

PeriodRules Rules(int32_t startMonth, int32_t startDay, const char* startText, int32_t endMonth,
                  int32_t endDay, const char* endText) {
    PeriodRules rules;
    rules.m_nStartMonth = startMonth;
    rules.m_nStartDay = startDay;
    rules.m_strStartDay = startText;
    rules.m_nEndMonth = endMonth;
    rules.m_nEndDay = endDay;
    rules.m_strEndDay = endText;
    return rules;
}

TimeValue Utc(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. timegm
    // ignores the local time zone.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<TimeValue>(timegm(&t));
}

std::string RandomBytes(size_t size, unsigned seed) {
    // The standard fixes this generator's sequence, so a seed gives the same bytes everywhere.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}
