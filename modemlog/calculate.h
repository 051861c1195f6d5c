#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "period/outcome.h"
#include "period/period_rules.h"

// "合計接続時間は%04d:%02d:%02dです。" for a total of seconds.
std::string TotalText(int64_t seconds);

// The Calculate command: checks in order, the scan, the result text. `beginWait` is called just
// before the scan; the caller ends the wait cursor after showing a succeeded outcome.
Outcome Calculate(const std::string& logPath, const std::string& yearText,
                  const std::string& monthText, const PeriodRules& rules,
                  const std::function<void()>& beginWait = {});
