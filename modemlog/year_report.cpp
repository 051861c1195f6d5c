/*
 * Totals the connection time of twelve months and the whole year in one reading of the log.
 * ReportYear first checks each period and makes its row, then hands the countable periods to the
 * scan together, and last puts the totals back into their rows. The text functions below turn rows
 * into labels, durations and tab-separated lines.
 */
#include "modemlog/year_report.h"

#include <cstdio>

#include "modemlog/calculate.h"
#include "modemlog/connection_scan.h"
#include "modemlog/messages.h"

namespace {

// Month 0 is the whole year, which the period functions are given as an empty month text.
std::string MonthText(int32_t month) {
    return month == 0 ? std::string() : std::to_string(month);
}

} // namespace

YearReport ReportYear(const std::string& logPath, const std::string& yearText,
                      const PeriodRules& rules, const std::function<void()>& beginWait) {
    return ReportYear(logPath, yearText, rules, beginWait, ScanConnectionTimes);
}

YearReport ReportYear(const std::string& logPath, const std::string& yearText,
                      const PeriodRules& rules, const std::function<void()>& beginWait,
                      const PeriodsScan& scan) {
    YearReport report;
    int32_t month = 0;
    ReadYearMonth(yearText, std::string(), &report.year, &month);

    std::vector<ReportRow> rows;
    std::vector<ScanPeriod> periods;
    std::vector<size_t> scanned; // the row of each scanned period
    Outcome firstFailure;
    // The order of the rows in the report, the year's own last.
    for (int32_t m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0}) {
        const PeriodCheck check = CheckCalculation(logPath, yearText, MonthText(m), rules);
        // Only a period that cannot be represented costs just its own row; any other failure ends
        // the report, with no rows in it.
        if (!check.outcome.succeeded && !check.unrepresentable) {
            report.outcome = check.outcome;
            return report;
        }
        ReportRow row;
        row.month = m;
        ComputePeriod(yearText, MonthText(m), rules, &row.period);
        row.periodText = PeriodText(yearText, MonthText(m), rules);
        if (check.outcome.succeeded) {
            row.totaled = true;
            // Taken before the row is pushed, so it is that row's index. If January alone has no
            // total, scanned starts 1, 2, 3 and totals[0] goes to rows[1].
            scanned.push_back(rows.size());
            periods.push_back(ScanPeriod{check.seconds.first, check.seconds.last});
        } else {
            row.reason = check.outcome.text;
            // An empty text marks that no failure has been kept yet, so later ones do not replace
            // the first.
            if (firstFailure.text.empty())
                firstFailure = check.outcome;
        }
        rows.push_back(row);
    }
    // With nothing to count, the log is not read and the first reason stands for the whole report.
    if (periods.empty()) {
        report.outcome = firstFailure;
        return report;
    }

    std::vector<int64_t> totals;
    if (std::optional<Outcome> failure =
            ReadLog(logPath, beginWait, [&](TextStream& log) { totals = scan(log, periods); })) {
        report.outcome = *failure;
        return report;
    }
    // Relies on the scan returning one total per period, in the order given.
    for (size_t i = 0; i < scanned.size(); ++i)
        rows[scanned[i]].seconds = totals[i];
    report.outcome = Outcome{std::string(), MB_ICONINFORMATION, Focus::Unchanged, true};
    report.rows = std::move(rows);
    return report;
}

std::string DurationText(int64_t seconds) {
    char text[64];
    // Hours are padded to four digits but not cut to them, and do not roll over into days: 3725
    // gives 0001:02:05, 360000 gives 0100:00:00. The casts match %lld whatever type int64_t is.
    std::snprintf(text, sizeof text, "%04lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>((seconds / 60) % 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

std::string RowLabel(int32_t month) {
    if (month == 0)
        return kWholeYearLabel;
    return std::to_string(month) + kMonthSuffix;
}

// A row without a total shows its reason in that column, so each line has three cells.
std::string ReportTsv(const YearReport& report) {
    std::string tsv = std::string(kMonthHeader) + '\t' + kPeriodHeader + '\t' + kTotalHeader + '\n';
    for (const ReportRow& row : report.rows)
        tsv += RowLabel(row.month) + '\t' + row.periodText + '\t' +
               (row.totaled ? DurationText(row.seconds) : row.reason) + '\n';
    return tsv;
}
