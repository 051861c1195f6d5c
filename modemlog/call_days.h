#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modemlog/calculate.h"
#include "modemlog/call_scan.h"

// One day of a period, by the log's standard-time readings.
struct DayTotal {
    int64_t day;     // days since 1970-01-01 of the reading
    int64_t seconds; // of the calls on that day

    bool operator==(const DayTotal&) const = default;
};

// Every day from the period's first to its last, with the seconds of the calls on it: a call over
// midnight is split between its days, a negative one counts on the day it starts. The days' seconds
// add up to the calls'.
std::vector<DayTotal> DaySeconds(const std::vector<Call>& calls, const PeriodSeconds& bounds);

// "6/10": the day's month and day.
std::string DayLabel(int64_t day);
