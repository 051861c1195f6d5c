#include "modemlog/call_days.h"

#include <algorithm>
#include <ctime>

#include "modemlog/standard_reading.h"

namespace {

constexpr int64_t kDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

std::vector<DayTotal> DaySeconds(const std::vector<Call>& calls, const PeriodSeconds& bounds) {
    std::vector<DayTotal> days;
    if (bounds.first < 0 || bounds.last < bounds.first)
        return days;
    const int64_t first = FloorDiv(StandardWallClock(bounds.first), kDay);
    const int64_t last = FloorDiv(StandardWallClock(bounds.last), kDay);
    for (int64_t day = first; day <= last; ++day)
        days.push_back(DayTotal{day, 0});
    const auto add = [&](int64_t day, int64_t seconds) {
        days[static_cast<size_t>(std::clamp(day, first, last) - first)].seconds += seconds;
    };
    StandardClock clock;
    for (const Call& call : calls) {
        const int64_t from = clock.WallClock(call.start);
        const int64_t to = clock.WallClock(call.end);
        int64_t left = call.seconds;
        // Each midnight the call passes gives the day before it its part; the last day takes what
        // is left, so that a change of the zone's offset within the call loses no second.
        for (int64_t day = FloorDiv(from, kDay); call.seconds > 0 && day < FloorDiv(to, kDay);
             ++day) {
            const int64_t part = std::min(left, (day + 1) * kDay - std::max(from, day * kDay));
            add(day, part);
            left -= part;
        }
        add(FloorDiv(call.seconds > 0 ? to : from, kDay), left);
    }
    return days;
}

std::string DayLabel(int64_t day) {
    const time_t at = static_cast<time_t>(day * kDay);
    struct tm fields = {};
    gmtime_r(&at, &fields);
    return std::to_string(fields.tm_mon + 1) + "/" + std::to_string(fields.tm_mday);
}
