#include "app/report_formats.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/plan_options.h"
#include "modemlog/messages.h"
#include "modemlog/plan_report.h"
#include "platform/civil_date.h"
#include "platform/encoding.h"

namespace {

std::string Pad(const std::string& text, size_t width, bool right) {
    const std::string blanks(text.size() < width ? width - text.size() : 0, ' ');
    return right ? blanks + text : text + blanks;
}

std::string CivilDate(int32_t year, int32_t month, int32_t day) {
    int64_t y, m, d;
    CivilFromDays(DaysFromCivil(year, month, day), &y, &m, &d);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return text;
}

// A JSON string of a Shift_JIS text, everything beyond ASCII escaped.
std::string JsonString(const std::string& sjis) {
    std::string utf8;
    if (!SjisExactToUtf8(sjis, &utf8))
        SjisToUtf8(sjis, &utf8);
    std::string out = "\"";
    char escape[16];
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t code = c;
        size_t length = 1;
        if (c >= 0xF0 && i + 3 < utf8.size()) {
            code = (c & 0x07u) << 18 | (utf8[i + 1] & 0x3Fu) << 12 | (utf8[i + 2] & 0x3Fu) << 6 |
                   (utf8[i + 3] & 0x3Fu);
            length = 4;
        } else if (c >= 0xE0 && i + 2 < utf8.size()) {
            code = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu);
            length = 3;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            code = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu);
            length = 2;
        }
        i += length;
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code >= 0x20 && code < 0x7F) {
            out += static_cast<char>(code);
        } else if (code >= 0x10000) {
            const uint32_t v = code - 0x10000;
            std::snprintf(escape, sizeof escape, "\\u%04x\\u%04x", 0xD800 + (v >> 10),
                          0xDC00 + (v & 0x3FF));
            out += escape;
        } else {
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            out += escape;
        }
    }
    return out + "\"";
}

std::string ShareJson(int64_t used, int64_t allowance) {
    if (allowance <= 0)
        return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.4f",
                  static_cast<double>(used) / static_cast<double>(allowance));
    return text;
}

} // namespace

std::string ReportTable(const YearReport& report, const std::vector<PeriodFigures>* figures) {
    std::vector<std::vector<std::string>> cells;
    cells.push_back({kMonthHeader, kPeriodHeader, kTotalHeader});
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
    std::vector<size_t> widths(cells[0].size());
    for (const auto& line : cells)
        for (size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());
    std::string table;
    for (const auto& line : cells) {
        for (size_t i = 0; i < line.size(); ++i)
            table += (i ? "  " : "") + Pad(line[i], widths[i], i >= 2);
        while (!table.empty() && table.back() == ' ')
            table.pop_back();
        table += '\n';
    }
    if (figures) {
        for (size_t r = 0; r < report.rows.size(); ++r) {
            const PeriodFigures& f = (*figures)[r];
            if (!report.rows[r].totaled || !f.estimateSeconds)
                continue;
            // Each line of the reckoning names its row.
            PeriodFigures estimate, budget;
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

std::string ReportJson(const YearReport& report, const std::vector<PeriodFigures>* figures) {
    std::string json = "{\"format\":" + std::to_string(kJsonFormat) +
                       ",\"year\":" + std::to_string(report.year) + ",\"rows\":[";
    for (size_t i = 0; i < report.rows.size(); ++i) {
        const ReportRow& row = report.rows[i];
        const Period& p = row.period;
        json += i ? ",\n" : "\n";
        json += "{\"month\":" + (row.month ? std::to_string(row.month) : std::string("null"));
        json += ",\"start\":\"" + CivilDate(p.startYear, p.startMonth, p.startDay) + "\"";
        json += ",\"end\":\"" + CivilDate(p.endYear, p.endMonth, p.endDay) + "\"";
        json += ",\"period\":" + JsonString(row.periodText);
        if (!row.totaled) {
            json += ",\"seconds\":null,\"total\":null,\"error\":" + JsonString(row.reason) + "}";
            continue;
        }
        json += ",\"seconds\":" + std::to_string(row.seconds) + ",\"total\":\"" +
                DurationText(row.seconds) + "\",\"error\":null";
        if (figures) {
            const PeriodFigures& f = (*figures)[i];
            if (f.charge)
                json += ",\"charged_seconds\":" + std::to_string(f.charge->chargedSeconds) +
                        ",\"units\":" + std::to_string(f.charge->units) +
                        ",\"yen\":" + std::to_string(f.charge->yen);
            if (f.allowanceSeconds)
                json += ",\"allowance_seconds\":" + std::to_string(*f.allowanceSeconds) +
                        ",\"share\":" + ShareJson(f.seconds, *f.allowanceSeconds);
            if (f.estimateSeconds)
                json += ",\"estimate_seconds\":" + std::to_string(*f.estimateSeconds);
            if (f.dailyBudgetSeconds)
                json += ",\"daily_budget_seconds\":" + std::to_string(*f.dailyBudgetSeconds);
        }
        json += "}";
    }
    return json + "\n]}\n";
}
