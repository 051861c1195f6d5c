#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modemlog/calculate.h"
#include "modemlog/call_scan.h"
#include "modemlog/standard_reading.h"
#include "period/plan.h"

struct Charge {
    int64_t chargedSeconds = 0;
    int64_t units = 0;
    int64_t yen = 0;

    bool operator==(const Charge&) const = default;
};

// Seconds of the wall-clock span [from, to) that fall in the band of some day; `from` and `to`
// are readings as seconds since 1970 taken as UTC.
int64_t FreeBandSeconds(int64_t from, int64_t to, const FreeBand& band);

// A call's charge: its seconds outside the free band, judged on the log's standard-time
// readings, rounded up to whole units, times the unit's price. A call of no or negative seconds
// costs nothing.
Charge ChargeOf(const Call& call, const Tariff& tariff);
// The same for many calls in a row, their readings made by one clock.
Charge ChargeOf(const Call& call, const Tariff& tariff, StandardClock& clock);

// The day the estimate is reckoned from: the time values of its first second and of the next
// day's first second.
struct Today {
    TimeValue start;
    TimeValue end;
};
// For a date whose fields may lie out of range, as MakeTimeValue carries them; nothing where a
// time value cannot hold the day.
std::optional<Today> TodayOf(int32_t year, int32_t month, int32_t day);
// The day the clock shows now.
std::optional<Today> ClockToday();

// What the plan says of a period: `months` is how many billing periods it stands for (1 for a
// month's row, 12 for the whole year), by which the allowance and the base fee count.
struct PeriodFigures {
    int64_t seconds = 0;
    std::optional<Charge> charge; // with a tariff: the calls' sums, the base fees in its yen
    std::optional<int64_t> allowanceSeconds;
    // Where the period holds today: the seconds of its calls up to the end of today, and the
    // estimate to its end (that × the period's length / the time elapsed).
    std::optional<int64_t> soFarSeconds;
    std::optional<int64_t> estimateSeconds;
    // With an allowance too: what is left of it per day after today (all of it on the last day),
    // never below nothing.
    std::optional<int64_t> dailyBudgetSeconds;
};
PeriodFigures FigurePeriod(const std::vector<Call>& calls, const PeriodSeconds& bounds,
                           const Plan& plan, int64_t months, const std::optional<Today>& today);

// "27.5": the share used of an allowance, in percent with one decimal; "0.0" for no allowance.
std::string PercentText(int64_t used, int64_t allowance);
