#pragma once

#include <string>
#include <vector>

#include "modemlog/charge.h"
#include "modemlog/year_report.h"

// A year's report with a plan's figures, one per row: the charged time and the charge where a
// tariff is set, the share of the allowance where one is. Shift_JIS.

// The plan's column titles, as the figures of any row call for them.
std::vector<std::string> PlanHeaders(const PeriodFigures& any);

// A row's cells under those titles: empty where the row has no total.
std::vector<std::string> PlanCells(const ReportRow& row, const PeriodFigures& figures);

// ReportTsv with the plan's columns after the total.
std::string ReportPlanTsv(const YearReport& report, const std::vector<PeriodFigures>& figures);
