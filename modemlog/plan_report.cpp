/*
 * Extends the year's report with a plan's columns, as tab-separated text. PlanHeaders and
 * PlanCells test the same two optional figures in the same order, the charge before the allowance,
 * and that alone keeps the cells under their titles.
 */
#include "modemlog/plan_report.h"

#include "modemlog/messages.h"

std::vector<std::string> PlanHeaders(const PeriodFigures& any) {
    std::vector<std::string> headers;
    if (any.charge)
        headers.insert(headers.end(), {kChargedHeader, kYenHeader});
    if (any.allowanceSeconds)
        headers.push_back(kShareHeader);
    return headers;
}

std::vector<std::string> PlanCells(const ReportRow& row, const PeriodFigures& f) {
    std::vector<std::string> cells;
    if (f.charge) {
        // An empty cell is still pushed, so that the share after it stays in its column.
        cells.push_back(row.totaled ? DurationText(f.charge->chargedSeconds) : std::string());
        cells.push_back(row.totaled ? std::to_string(f.charge->yen) : std::string());
    }
    if (f.allowanceSeconds)
        cells.push_back(row.totaled ? PercentText(f.seconds, *f.allowanceSeconds) + "%"
                                    : std::string());
    return cells;
}

std::string ReportPlanTsv(const YearReport& report, const std::vector<PeriodFigures>& figures) {
    std::string tsv = std::string(kMonthHeader) + '\t' + kPeriodHeader + '\t' + kTotalHeader;
    // The first row's figures choose the titles for the whole table, so the other rows must have
    // the same optionals set. An empty vector has no front() to ask.
    if (!figures.empty())
        for (const std::string& header : PlanHeaders(figures.front()))
            tsv += '\t' + header;
    tsv += '\n';
    for (size_t r = 0; r < report.rows.size(); ++r) {
        const ReportRow& row = report.rows[r];
        tsv += RowLabel(row.month) + '\t' + row.periodText + '\t' +
               (row.totaled ? DurationText(row.seconds) : row.reason);
        // Entry r of the figures belongs to row r, so there must be one for each row.
        for (const std::string& cell : PlanCells(row, figures[r]))
            tsv += '\t' + cell;
        tsv += '\n';
    }
    return tsv;
}
