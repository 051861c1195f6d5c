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
