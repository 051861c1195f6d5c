#include "modemlog/calculate.h"

#include <climits>
#include <cstdio>

#include "modemlog/connection_scan.h"
#include "modemlog/messages.h"
#include "period/period.h"
#include "platform/text_stream.h"
#include "platform/time_value.h"

namespace {

Outcome Failure(const char* text, unsigned icon, Focus focus) {
    return Outcome{text, icon, focus, false};
}

// A year far out of range would overflow tm_year; no such moment fits a time value anyway.
TimeValue BoundTime(int32_t year, int32_t month, int32_t day, int hour, int minute, int second) {
    const int64_t tmYear = int64_t{year} - 1900;
    if (tmYear < INT_MIN || tmYear > INT_MAX)
        return -1;
    struct tm local = {};
    local.tm_year = static_cast<int>(tmYear);
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = 0;
    return MakeTimeValue(local);
}

} // namespace

PeriodSeconds PeriodTimeValues(const Period& p) {
    return PeriodSeconds{BoundTime(p.startYear, p.startMonth, p.startDay, 0, 0, 0),
                         BoundTime(p.endYear, p.endMonth, p.endDay, 23, 59, 59)};
}

std::string TotalText(int64_t seconds) {
    char text[256];
    std::snprintf(text, sizeof text, kTotalFormat, static_cast<long long>(seconds / 3600),
                  static_cast<long long>((seconds / 60) % 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

Outcome Calculate(const std::string& logPath, const std::string& yearText,
                  const std::string& monthText, const PeriodRules& rules,
                  const std::function<void()>& beginWait) {
    if (logPath.empty())
        return Failure(kNoLogPath, MB_ICONEXCLAMATION, Focus::LogFile);

    Period period{};
    switch (ComputePeriod(yearText, monthText, rules, &period)) {
    case kPeriodValid:
        break;
    case kPeriodBadYear:
        return Failure(kBadYear, MB_ICONEXCLAMATION, Focus::Year);
    case kPeriodBadMonth:
        return Failure(kBadMonth, MB_ICONEXCLAMATION, Focus::Month);
    default:
        // The day texts belong to the option dialog, so the focus stays where it is.
        return Failure(kBadDay, MB_ICONEXCLAMATION, Focus::Unchanged);
    }

    const auto [start, end] = PeriodTimeValues(period);
    if (start == -1 || end == -1)
        return Failure(kBadPeriod, MB_ICONEXCLAMATION, Focus::Year);

    TextStream log;
    if (!log.Open(logPath, "rt"))
        return Failure(kLogNotFound, MB_ICONSTOP, Focus::LogFile);

    if (beginWait)
        beginWait();
    const int64_t total = ScanConnectionTime(log, start, end);
    // A total of part of the log would be a wrong answer given as a right one.
    const bool read = !log.Failed();
    log.Close();
    if (!read)
        return Failure(kLogNotFound, MB_ICONSTOP, Focus::LogFile);
    return Outcome{TotalText(total), MB_ICONINFORMATION, Focus::Unchanged, true};
}
