#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modemlog/call_list.h"
#include "modemlog/charge.h"
#include "period/plan.h"

// The command line's plan: texts that override the settings' for this run, the limit that calc
// tests, and the day the estimate is reckoned from.
struct PlanOptions {
    PlanTexts texts;
    bool given[5] = {}; // which of the texts' fields an option gave, in PlanTexts' order
    std::optional<int64_t> limitSeconds;
    bool estimate = false;
    std::optional<Today> today;
    std::string firstOption; // the first of these options given, for the usage errors
    bool limitGiven() const { return limitSeconds.has_value(); }
};

// Takes argv[*i] when it is one of these options (its value from the next argument or after "="),
// moving *i past a value. False when it is none of them; else `*error` is the usage error or
// empty.
bool TakePlanOption(int argc, char** argv, int* i, PlanOptions* options, std::string* error);

// The settings' texts with the options' in their place.
PlanTexts PlanTextsFor(const PlanTexts& settings, const PlanOptions& options);

// The lines that calc adds to its result for the plan: the charge, the allowance's share and
// what is left or over, the estimate and the daily budget, each ended by LF. Shift_JIS.
std::string PlanLines(const PeriodFigures& figures);
