#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modemlog/connection_scan.h"
#include "period/outcome.h"
#include "period/period.h"
#include "period/period_rules.h"
#include "platform/text_stream.h"

// One row of a year's report: a month, or the whole year.
struct ReportRow {
    int32_t month = 0;      // 1 to 12, or 0 for the whole year
    Period period{};        // as the period readout shows it
    std::string periodText; // the period readout, Shift_JIS
    bool totaled = false;   // else `reason` tells why the row has no total
    int64_t seconds = 0;    // what Calculate gives for the year and month
    std::string reason;     // Calculate's message for the row, Shift_JIS

    bool operator==(const ReportRow&) const = default;
};

struct YearReport {
    // The failure that ended the report before any scan, as Calculate shows it; or success with
    // no text.
    Outcome outcome;
    int32_t year = 0;
    std::vector<ReportRow> rows; // months 1 to 12, then the whole year; none on failure
};

// Months 1 to 12 of the year and the whole year, under the rules, totaled in one scan of the log.
// A row whose check fails (a period that a time value cannot hold) keeps Calculate's message; the
// report ends before the scan, as Calculate would, when the check fails for every row or for a
// reason that no month changes (the path, the year, the specified days), or when the log cannot
// be read. `beginWait` is called just before the scan.
YearReport ReportYear(const std::string& logPath, const std::string& yearText,
                      const PeriodRules& rules, const std::function<void()>& beginWait = {});

// ReportYear with the scan given: it reads the stream once for the periods of the rows that are
// checked, in row order, and returns their totals.
using PeriodsScan =
    std::function<std::vector<int64_t>(TextStream&, const std::vector<ScanPeriod>&)>;
YearReport ReportYear(const std::string& logPath, const std::string& yearText,
                      const PeriodRules& rules, const std::function<void()>& beginWait,
                      const PeriodsScan& scan);

// "12:34:56" for a total of seconds: at least four digits of hours, like the result text.
std::string DurationText(int64_t seconds);

// The row's first column: "6月", or "年間" for the whole year. Shift_JIS.
std::string RowLabel(int32_t month);

// The report as a spreadsheet pastes it: a header line, then one line per row, cells separated by
// tabs (label, period, total or the reason), each line ended by LF. Shift_JIS.
std::string ReportTsv(const YearReport& report);
