#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "period/period_rules.h"
#include "platform/time_value.h"

// Rules in the order the option dialog shows them: month rule, day rule and day text, start first.
PeriodRules Rules(int32_t startMonth, int32_t startDay, const char* startText, int32_t endMonth,
                  int32_t endDay, const char* endText);

// The time value of a UTC reading, worked out independently of the code under test.
TimeValue Utc(int year, int month, int day, int hour, int minute, int second);

// Bytes that no log or settings file would hold, the same for the same seed.
std::string RandomBytes(size_t size, unsigned seed);

// The month operands of the year's twelve periods and of the whole year.
extern const char* const kMonthTexts[13];

// A log line of that local reading in the log's fixed columns, its text in Shift_JIS, CR LF ended.
std::string LogLine(int year, int month, int day, int hour, int minute, int second,
                    const char8_t* text);

// Connections and session lines at random moments from the autumn before the year to the spring
// after it, in file order mostly forward, with chatter, repeated markers and lines out of order:
// negative calls, and calls cut at either end of most periods. The same for the same seed.
std::string RandomYearLog(unsigned seed, int year);
