/*
 * Prices calls by a tariff and measures a period's use against its plan. ChargeOf takes the
 * seconds that FreeBandSeconds finds in the free band off a call's length, then rounds up to
 * units. FigurePeriod sums those charges and adds the base fees; where the period holds today, it
 * also projects the use so far to the period's end and shares out what is left of the allowance.
 */
#include "modemlog/charge.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <string>

#include "modemlog/standard_reading.h"

namespace {

constexpr int64_t kDay = 86400;

// Rounds down where plain division rounds toward zero, so that a reading before 1970 falls on the
// right day: FloorDiv(-1, 86400) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

int64_t FreeBandSeconds(int64_t from, int64_t to, const FreeBand& band) {
    if (to <= from)
        return 0;
    // A band whose end is not after its start runs over midnight: from 82800 to 28800 it lasts
    // 3600 + 28800 = 32400 seconds. Equal ends make a whole day.
    const int64_t length = band.to > band.from ? band.to - band.from : kDay - band.from + band.to;
    int64_t free = 0;
    // A band over midnight that begins the day before still covers this day's first hours.
    for (int64_t day = FloorDiv(from, kDay) - 1; day <= FloorDiv(to, kDay); ++day) {
        const int64_t bandStart = day * kDay + band.from;
        const int64_t bandEnd = bandStart + length;
        free += std::max<int64_t>(0, std::min(to, bandEnd) - std::max(from, bandStart));
    }
    return free;
}

Charge ChargeOf(const Call& call, const Tariff& tariff) {
    StandardClock clock;
    return ChargeOf(call, tariff, clock);
}

Charge ChargeOf(const Call& call, const Tariff& tariff, StandardClock& clock) {
    if (call.seconds <= 0)
        return Charge{};
    int64_t charged = call.seconds;
    if (tariff.free) {
        const int64_t free =
            FreeBandSeconds(clock.WallClock(call.start), clock.WallClock(call.end), *tariff.free);
        // The free seconds are counted on wall-clock readings and the length on time values, so
        // the difference is kept from falling below zero.
        charged = std::max<int64_t>(0, call.seconds - free);
    }
    // Rounds up, so a unit once begun counts whole: 181 seconds in units of 180 make (181 + 179) /
    // 180 = 2. The unit's length must not be zero.
    const int64_t units = (charged + tariff.unitSeconds - 1) / tariff.unitSeconds;
    return Charge{charged, units, units * tariff.unitYen};
}

std::optional<Today> TodayOf(int32_t year, int32_t month, int32_t day) {
    const int64_t tmYear = int64_t{year} - 1900;
    if (tmYear < INT_MIN || tmYear > INT_MAX)
        return std::nullopt;
    struct tm reading = {};
    reading.tm_year = static_cast<int>(tmYear);
    reading.tm_mon = month - 1;
    reading.tm_mday = day;
    const TimeValue start = MakeTimeValue(reading);
    // A day past the month's end is carried into the next month, so January 32 stands for February
    // 1.
    reading.tm_mday = day + 1;
    const TimeValue end = MakeTimeValue(reading);
    if (start == -1 || end == -1)
        return std::nullopt;
    return Today{start, end};
}

std::optional<Today> ClockToday() {
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    return TodayOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

PeriodFigures FigurePeriod(const std::vector<Call>& calls, const PeriodSeconds& bounds,
                           const Plan& plan, int64_t months, const std::optional<Today>& today) {
    PeriodFigures figures;
    figures.seconds = CallSeconds(calls);
    if (plan.tariff) {
        Charge sum;
        StandardClock clock;
        for (const Call& call : calls) {
            const Charge charge = ChargeOf(call, *plan.tariff, clock);
            sum.chargedSeconds += charge.chargedSeconds;
            sum.units += charge.units;
            sum.yen += charge.yen;
        }
        // Added outside the loop, so the base fee is due even for a period without calls.
        sum.yen += plan.tariff->baseYen * months;
        figures.charge = sum;
    }
    if (plan.allowanceSeconds)
        figures.allowanceSeconds = *plan.allowanceSeconds * months;

    // `last` belongs to the period, so `after` is the first second beyond it and `after - first`
    // its full length.
    const int64_t first = bounds.first, after = int64_t{bounds.last} + 1;
    if (!today || first > after - 1 || today->end <= first || today->start >= after)
        return figures;
    const int64_t now = std::min<int64_t>(today->end, after); // the end of today, or of the period
    int64_t soFar = 0;
    for (const Call& call : calls) {
        // Calls that start after today are left out, and one that runs past the end of today
        // counts only up to there.
        if (call.start < now)
            soFar += std::min<int64_t>(call.end, now) - call.start;
    }
    figures.soFarSeconds = soFar;
    // With 36000 seconds used in 10 days of a 30-day period, the estimate is 108000. The divisor
    // is above zero, since both today's end and `after` lie beyond `first`.
    figures.estimateSeconds = soFar * (after - first) / (now - first);
    if (figures.allowanceSeconds) {
        const int64_t left = std::max<int64_t>(0, *figures.allowanceSeconds - soFar);
        // A part of a day counts as a whole one. On the last day `now` equals `after`, which gives
        // 0 days, and the division below is skipped.
        const int64_t daysAfter = (after - now + kDay - 1) / kDay;
        figures.dailyBudgetSeconds = daysAfter > 0 ? left / daysAfter : left;
    }
    return figures;
}

// In tenths by integers, since printf's point is the locale's and the window runs in the user's.
std::string PercentText(int64_t used, int64_t allowance) {
    if (allowance <= 0 || used <= 0)
        return "0.0";
    // Half the allowance is added to round to the nearest tenth: 55 of 200 gives (55000 + 100) /
    // 200 = 275, shown as 27.5. The 128-bit product cannot overflow.
    const __int128 tenths = (static_cast<__int128>(used) * 1000 + allowance / 2) / allowance;
    const auto whole = static_cast<long long>(tenths / 10);
    return std::to_string(whole) + "." + std::to_string(static_cast<int>(tenths % 10));
}
