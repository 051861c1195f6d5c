#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "period/outcome.h"
#include "period/period.h"
#include "period/period_rules.h"
#include "platform/text_stream.h"
#include "platform/time_value.h"

// The period's first second (00:00:00 of its start day) and last second (23:59:59 of its end
// day) as local time values; -1 in either where a time value cannot hold it.
struct PeriodSeconds {
    TimeValue first;
    TimeValue last;
};
PeriodSeconds PeriodTimeValues(const Period& period);

// kTotalFormat, "合計接続時間は%04lld:%02lld:%02lldです。", for a total of seconds: the hours at
// least four digits wide, and as many as a 64-bit total needs.
std::string TotalText(int64_t seconds);

// The checks Calculate makes, in its order, before it opens the log: the failure, or success (with
// no text) and the period's seconds.
struct PeriodCheck {
    Outcome outcome;
    PeriodSeconds seconds;
    // The period is valid, but a time value cannot hold one of its ends: a report then gives that
    // month a row without a total rather than failing.
    bool unrepresentable = false;
};
PeriodCheck CheckCalculation(const std::string& logPath, const std::string& yearText,
                             const std::string& monthText, const PeriodRules& rules);

// Calculate's reading of the log: opens it, calls `beginWait`, hands the stream to `scan`. The
// failure when the log cannot be opened or read to its end, or nothing.
std::optional<Outcome> ReadLog(const std::string& logPath, const std::function<void()>& beginWait,
                               const std::function<void(TextStream&)>& scan);

// The Calculate command: checks in order, the scan, the result text. `beginWait` is called just
// before the scan; the caller ends the wait cursor after showing a succeeded outcome.
Outcome Calculate(const std::string& logPath, const std::string& yearText,
                  const std::string& monthText, const PeriodRules& rules,
                  const std::function<void()>& beginWait = {});
