#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modemlog/calculate.h"
#include "modemlog/call_scan.h"
#include "modemlog/charge.h"
#include "modemlog/year_report.h"
#include "period/outcome.h"
#include "period/period.h"
#include "period/period_rules.h"
#include "period/plan.h"

// The calls behind Calculate's total for the year and month.
struct CallList {
    // Calculate's failure, or success with no text.
    Outcome outcome;
    int32_t year = 0;
    int32_t month = 0; // 0 for the whole year
    Period period{};
    PeriodSeconds seconds{-1, -1};
    std::vector<Call> calls; // in log order; none on failure
    int64_t total = 0;       // the calls' seconds, Calculate's total
};

// Calculate's checks in its order, then one scan that keeps the calls. `beginWait` is called just
// before the scan.
CallList ListCalls(const std::string& logPath, const std::string& yearText,
                   const std::string& monthText, const PeriodRules& rules,
                   const std::function<void()>& beginWait = {});

// The year's report and the calls of each of its rows, from one scan.
struct YearCalls {
    YearReport report;
    std::vector<std::vector<Call>> calls; // one list per row of the report, empty for a failed row
};
YearCalls ListYearCalls(const std::string& logPath, const std::string& yearText,
                        const PeriodRules& rules, const std::function<void()>& beginWait = {});

// The mark of a call cut by its period: kCutAtStart, kCutAtEnd, or empty. Shift_JIS.
std::string CutText(const Call& call);

// The calls as a spreadsheet pastes them: a header line, then one line per call (start, end,
// duration, the cut mark, and with a tariff the charged time, units and yen), cells separated by
// tabs, each line ended by LF. Shift_JIS.
std::string CallsTsv(const std::vector<Call>& calls, const Tariff* tariff = nullptr);
