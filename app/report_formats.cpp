/*
 * Turns a year's report, with or without a plan's figures, into an aligned text table or a JSON
 * object. Both forms walk the report's rows in order and read the figures at the same index, so
 * the figures need an entry for every row. A row without a total still appears, carrying its
 * reason. The table keeps the report's own text encoding, while the JSON converts its texts to
 * QString.
 */
#include "app/report_formats.h"

#include <QJsonArray>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/aligned_table.h"
#include "app/plan_options.h"
#include "framework/text_codec.h"
#include "modemlog/messages.h"
#include "modemlog/plan_report.h"
#include "platform/civil_date.h"

namespace {

// The trip through a day count normalises a day past its month's end: 1998-02-31 comes back as
// 1998-03-03.
std::string CivilDate(int32_t year, int32_t month, int32_t day) {
    int64_t y, m, d;
    CivilFromDays(DaysFromCivil(year, month, day), &y, &m, &d);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return text;
}

// The share of the allowance used, to four decimals.
QJsonValue Share(int64_t used, int64_t allowance) {
    // Without a positive allowance there is no ratio, and this also keeps zero out of the
    // division.
    if (allowance <= 0)
        return QJsonValue::Null;
    // 1000 of 3600 seconds is 0.27777..., scaled to 2778 and returned as 0.2778. Nothing caps the
    // result, so use beyond the allowance gives a share above 1.
    return std::round(static_cast<double>(used) / static_cast<double>(allowance) * 1e4) / 1e4;
}

} // namespace

std::string ReportTable(const YearReport& report, const std::vector<PeriodFigures>* figures) {
    TableCells cells;
    cells.push_back({kMonthHeader, kPeriodHeader, kTotalHeader});
    // The first row's figures decide the headers for the whole table, so the cells of every later
    // row must fit the same columns.
    if (figures && !figures->empty()) {
        const std::vector<std::string> headers = PlanHeaders(figures->front());
        cells.back().insert(cells.back().end(), headers.begin(), headers.end());
    }
    for (size_t r = 0; r < report.rows.size(); ++r) {
        const ReportRow& row = report.rows[r];
        cells.push_back({RowLabel(row.month), row.periodText,
                         row.totaled ? DurationText(row.seconds) : row.reason});
        if (figures) {
            const std::vector<std::string> plan = PlanCells(row, (*figures)[r]);
            cells.back().insert(cells.back().end(), plan.begin(), plan.end());
        }
    }
    std::string table = AlignedTable(cells, [](size_t column) { return column >= 2; });
    if (figures) {
        for (size_t r = 0; r < report.rows.size(); ++r) {
            const PeriodFigures& f = (*figures)[r];
            // The reckoning goes below the finished table, so its long lines don't widen the
            // columns.
            if (!report.rows[r].totaled || !f.estimateSeconds)
                continue;
            // Each line of the reckoning names its row.
            PeriodFigures estimate, budget;
            // Split in two because the label goes before a whole text: passed together, only the
            // first line would carry it. PlanLines ends its lines with LF, so none is added here.
            estimate.estimateSeconds = f.estimateSeconds;
            budget.dailyBudgetSeconds = f.dailyBudgetSeconds;
            for (const PeriodFigures& line : {estimate, budget}) {
                const std::string text = PlanLines(line);
                if (!text.empty())
                    table += RowLabel(report.rows[r].month) + ": " + text;
            }
        }
    }
    return table;
}

QJsonObject ReportJson(const YearReport& report, const std::vector<PeriodFigures>* figures) {
    QJsonArray rows;
    for (size_t i = 0; i < report.rows.size(); ++i) {
        const ReportRow& row = report.rows[i];
        const Period& p = row.period;
        QJsonObject json{
            {"month", row.month ? QJsonValue(row.month) : QJsonValue::Null},
            {"start", QString::fromStdString(CivilDate(p.startYear, p.startMonth, p.startDay))},
            {"end", QString::fromStdString(CivilDate(p.endYear, p.endMonth, p.endDay))},
            {"period", ToQString(row.periodText)},
        };
        // Leaves before the plan's keys, so such a row has none of them even when figures are
        // given.
        if (!row.totaled) {
            json["seconds"] = QJsonValue::Null;
            json["total"] = QJsonValue::Null;
            json["error"] = ToQString(row.reason);
            rows.append(json);
            continue;
        }
        // The braces pick QJsonValue's 64-bit integer form, since int64_t can be a different type
        // from qint64, and they refuse a narrowing conversion.
        json["seconds"] = qint64{row.seconds};
        json["total"] = QString::fromStdString(DurationText(row.seconds));
        json["error"] = QJsonValue::Null;
        if (figures) {
            const PeriodFigures& f = (*figures)[i];
            if (f.charge) {
                json["charged_seconds"] = qint64{f.charge->chargedSeconds};
                json["units"] = qint64{f.charge->units};
                json["yen"] = qint64{f.charge->yen};
            }
            if (f.allowanceSeconds) {
                json["allowance_seconds"] = qint64{*f.allowanceSeconds};
                // Measured from the row's connected seconds, not from the charged ones.
                json["share"] = Share(f.seconds, *f.allowanceSeconds);
            }
            if (f.estimateSeconds)
                json["estimate_seconds"] = qint64{*f.estimateSeconds};
            if (f.dailyBudgetSeconds)
                json["daily_budget_seconds"] = qint64{*f.dailyBudgetSeconds};
        }
        rows.append(json);
    }
    return {{"format", kJsonFormat}, {"year", report.year}, {"rows", rows}};
}
