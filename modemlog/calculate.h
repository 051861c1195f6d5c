#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "period/outcome.h"
#include "period/period.h"
#include "period/period_rules.h"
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

// The Calculate command: checks in order, the scan, the result text. `beginWait` is called just
// before the scan; the caller ends the wait cursor after showing a succeeded outcome.
Outcome Calculate(const std::string& logPath, const std::string& yearText,
                  const std::string& monthText, const PeriodRules& rules,
                  const std::function<void()>& beginWait = {});
