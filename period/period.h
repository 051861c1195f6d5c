#pragma once

#include <cstdint>
#include <string>

#include "period/outcome.h"
#include "period/period_rules.h"

using PeriodStatus = int32_t;
enum : PeriodStatus {
    kPeriodValid = 0,
    kPeriodBadYear = 1,
    kPeriodBadMonth = 2,
    kPeriodBadStartDay = 3,
    kPeriodBadEndDay = 4,
};

struct Period {
    int32_t startYear, startMonth, startDay;
    int32_t endYear, endMonth, endDay;

    bool operator==(const Period&) const = default;
};

// Lengths of months 1 to 12, February at 28.
extern const int32_t g_nMonthDays[12];

// Judges the year, then the month text; month 0 means the whole year. Writes only on status 0.
PeriodStatus ReadYearMonth(const std::string& yearText, const std::string& monthText, int32_t* year,
                           int32_t* month);

// The period that the texts and rules give; *period is written only when the status is 0.
// A day rule outside 0..2 names no day and is reported like a bad specified day of that date.
PeriodStatus ComputePeriod(const std::string& yearText, const std::string& monthText,
                           const PeriodRules& rules, Period* period);

// The main dialog's period readout, or the empty text when the inputs are not valid.
std::string PeriodText(const std::string& yearText, const std::string& monthText,
                       const PeriodRules& rules);

// The option dialog's check of the specified days on OK: the first failure, or success.
Outcome CheckSpecifiedDays(const PeriodRules& rules);
