#pragma once

#include <QJsonObject>
#include <string>
#include <vector>

#include "modemlog/charge.h"
#include "modemlog/plan_report.h"
#include "modemlog/year_report.h"

// The version of the command line's JSON, its key "format": raised where a key changes its meaning
// or goes, not where one is added.
inline constexpr int kJsonFormat = 1;

// The year's report as the command line prints it by default: the columns of ReportTsv aligned
// with spaces, totals to the right. Shift_JIS, whose bytes are as wide as a terminal shows them.
// With a plan's figures, one per row: the charged time and the charge where a tariff is set, the
// allowance's share where one is set, then the estimate and daily budget of each row that holds
// today.
std::string ReportTable(const YearReport& report,
                        const std::vector<PeriodFigures>* figures = nullptr);

// The report as JSON:
// {"format":1,"year":1998,"rows":[{"month":1,"start":"1998-01-01","end":"1998-01-31",
//  "period":"...","seconds":3600,"total":"0001:00:00","error":null},...]}
// "month" is null for the whole year; "start" and "end" are the period's first and last days as
// the calendar has them (a specified day beyond a month's end carried into the next); a row
// without a total has "seconds" and "total" null and its reason in "error". With a plan's figures,
// a row gains "charged_seconds", "units" and "yen" where a tariff is set, "allowance_seconds" and
// "share" (used / allowance, to four decimals) where an allowance is, and "estimate_seconds" and
// "daily_budget_seconds" (with an allowance) where it holds today.
QJsonObject ReportJson(const YearReport& report,
                       const std::vector<PeriodFigures>* figures = nullptr);
