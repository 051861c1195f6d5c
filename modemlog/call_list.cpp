/*
 * Lists the calls behind a month's or a year's total, and lays them out as tab-separated text with
 * their charges if a tariff is given. ListCalls runs the calculation's checks before it opens the
 * log, then scans for one period. ListYearCalls lets ReportYear drive the reading: its callback
 * keeps the scanned calls and hands back only their sums, and the calls are matched to the
 * report's rows afterwards.
 */
#include "modemlog/call_list.h"

#include <optional>

#include "modemlog/messages.h"
#include "modemlog/standard_reading.h"

CallList ListCalls(const std::string& logPath, const std::string& yearText,
                   const std::string& monthText, const PeriodRules& rules,
                   const std::function<void()>& beginWait) {
    CallList list;
    const PeriodCheck check = CheckCalculation(logPath, yearText, monthText, rules);
    list.outcome = check.outcome;
    // A failed check leaves the year, month, period and seconds at their defaults; only the
    // outcome is filled in.
    if (!check.outcome.succeeded)
        return list;
    ReadYearMonth(yearText, monthText, &list.year, &list.month);
    ComputePeriod(yearText, monthText, rules, &list.period);
    list.seconds = check.seconds;

    std::vector<Call> calls;
    if (std::optional<Outcome> failure = ReadLog(logPath, beginWait, [&](TextStream& log) {
            // One period goes in, so the calls wanted are the first and only list that comes out.
            calls =
                std::move(ScanCalls(log, {ScanPeriod{check.seconds.first, check.seconds.last}})[0]);
        })) {
        list.outcome = *failure;
        return list;
    }
    // Summed before the move below, which takes the calls out of the local vector.
    list.total = CallSeconds(calls);
    list.calls = std::move(calls);
    return list;
}

YearCalls ListYearCalls(const std::string& logPath, const std::string& yearText,
                        const PeriodRules& rules, const std::function<void()>& beginWait) {
    std::vector<std::vector<Call>> scanned;
    YearCalls year;
    year.report = ReportYear(logPath, yearText, rules, beginWait,
                             [&](TextStream& log, const std::vector<ScanPeriod>& periods) {
                                 scanned = ScanCalls(log, periods);
                                 std::vector<int64_t> totals;
                                 for (const std::vector<Call>& calls : scanned)
                                     totals.push_back(CallSeconds(calls));
                                 return totals;
                             });
    if (!year.report.outcome.succeeded)
        return year;
    year.calls.resize(year.report.rows.size());
    // Only totaled rows have a scanned list, so `next` moves on for those alone: if row 1 of rows
    // 0 to 2 is not totaled, row 2 takes scanned[1]. This relies on the periods having been
    // scanned in row order.
    size_t next = 0;
    for (size_t i = 0; i < year.report.rows.size(); ++i) {
        if (year.report.rows[i].totaled)
            year.calls[i] = std::move(scanned[next++]);
    }
    return year;
}

std::string CutText(const Call& call) {
    // A call cut at both ends shows only the mark for its start.
    if (call.cutAtStart)
        return kCutAtStart;
    if (call.cutAtEnd)
        return kCutAtEnd;
    return std::string();
}

std::string CallsTsv(const std::vector<Call>& calls, const Tariff* tariff) {
    std::string tsv = std::string(kCallStartHeader) + '\t' + kCallEndHeader + '\t' + kTotalHeader +
                      '\t' + kCutHeader;
    if (tariff)
        tsv += std::string("\t") + kChargedHeader + '\t' + kUnitsHeader + '\t' + kYenHeader;
    tsv += '\n';
    StandardClock clock;
    for (const Call& call : calls) {
        tsv += ReadingText(call.start, ' ') + '\t' + ReadingText(call.end, ' ') + '\t' +
               DurationText(call.seconds) + '\t' + CutText(call);
        if (tariff) {
            const Charge charge = ChargeOf(call, *tariff, clock);
            tsv += '\t' + DurationText(charge.chargedSeconds) + '\t' +
                   std::to_string(charge.units) + '\t' + std::to_string(charge.yen);
        }
        tsv += '\n';
    }
    return tsv;
}
