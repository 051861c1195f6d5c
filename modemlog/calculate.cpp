/*
 * Turns year and month texts plus a log path into the total connection time of that period, or
 * into a failure that names the message, icon and field to focus. Calculate first runs
 * CheckCalculation, which settles the period and its two time values without touching the log, and
 * then ReadLog, which opens the file and lends the stream to a callback. Failures travel back as
 * Outcome values, so the first one ends the run.
 */
#include "modemlog/calculate.h"

#include <climits>
#include <cstdio>

#include "modemlog/connection_scan.h"
#include "modemlog/messages.h"
#include "period/period.h"
#include "platform/text_stream.h"
#include "platform/time_value.h"

namespace {

// A year far out of range would overflow tm_year; no such moment fits a time value anyway.
TimeValue BoundTime(int32_t year, int32_t month, int32_t day, int hour, int minute, int second) {
    // Widened before the subtraction, which could wrap in 32 bits: year -2147483648 gives
    // -2147485548, below INT_MIN, and so returns -1.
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
    // Zero declares the fields to be standard time; a negative value would leave the choice of
    // daylight saving time to the C library.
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
    // The divisions split the total into clock parts: 3725 seconds gives 1, 62 % 60 = 2 and 5,
    // shown as 0001:02:05.
    std::snprintf(text, sizeof text, kTotalFormat, static_cast<long long>(seconds / 3600),
                  static_cast<long long>((seconds / 60) % 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

PeriodCheck CheckCalculation(const std::string& logPath, const std::string& yearText,
                             const std::string& monthText, const PeriodRules& rules) {
    // Every failure carries -1 in both seconds, so they mean something only once the outcome has
    // succeeded.
    const auto failed = [](const char* text, unsigned icon, Focus focus) {
        return PeriodCheck{Failure(text, icon, focus), PeriodSeconds{-1, -1}};
    };
    if (logPath.empty())
        return failed(kNoLogPath, MB_ICONEXCLAMATION, Focus::LogFile);

    Period period{};
    switch (ComputePeriod(yearText, monthText, rules, &period)) {
    case kPeriodValid:
        break;
    case kPeriodBadYear:
        return failed(kBadYear, MB_ICONEXCLAMATION, Focus::Year);
    case kPeriodBadMonth:
        return failed(kBadMonth, MB_ICONEXCLAMATION, Focus::Month);
    default:
        // The day texts belong to the option dialog, so the focus stays where it is.
        return failed(kBadDay, MB_ICONEXCLAMATION, Focus::Unchanged);
    }

    const PeriodSeconds seconds = PeriodTimeValues(period);
    if (seconds.first == -1 || seconds.last == -1) {
        PeriodCheck check = failed(kBadPeriod, MB_ICONEXCLAMATION, Focus::Year);
        // Set for this failure alone, which lets a caller tell it from bad input although both
        // arrive as failed outcomes.
        check.unrepresentable = true;
        return check;
    }
    return PeriodCheck{Outcome{std::string(), MB_ICONINFORMATION, Focus::Unchanged, true}, seconds};
}

std::optional<Outcome> ReadLog(const std::string& logPath, const std::function<void()>& beginWait,
                               const std::function<void(TextStream&)>& scan) {
    TextStream log;
    if (!log.Open(logPath, "rt"))
        return Failure(kLogNotFound, log.Error(), logPath, MB_ICONSTOP, Focus::LogFile);

    // Reached only once the log is open, so a failed open starts no wait; an empty function is
    // skipped because calling it would throw.
    if (beginWait)
        beginWait();
    scan(log);
    // A total of part of the log would be a wrong answer given as a right one.
    const bool read = !log.Failed();
    // Taken while the stream is still open, for the failure built after Close.
    const int error = log.Error();
    log.Close();
    if (!read)
        return Failure(kLogNotFound, error, logPath, MB_ICONSTOP, Focus::LogFile);
    return std::nullopt;
}

Outcome Calculate(const std::string& logPath, const std::string& yearText,
                  const std::string& monthText, const PeriodRules& rules,
                  const std::function<void()>& beginWait) {
    const PeriodCheck check = CheckCalculation(logPath, yearText, monthText, rules);
    if (!check.outcome.succeeded)
        return check.outcome;

    // Filled in by the callback through its reference capture, and used only when ReadLog returns
    // no failure, so a partial sum is dropped.
    int64_t total = 0;
    if (std::optional<Outcome> failure = ReadLog(logPath, beginWait, [&](TextStream& log) {
            total = ScanConnectionTime(log, check.seconds.first, check.seconds.last);
        }))
        return *failure;
    return Outcome{TotalText(total), MB_ICONINFORMATION, Focus::Unchanged, true};
}
