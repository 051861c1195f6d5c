#include "platform/time_value.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/civil_date.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMax = std::numeric_limits<TimeValue>::max();

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1970 of the first day of the reading's month, its month field carried into the year.
int64_t MonthStart(const struct tm& local) {
    const int64_t months = int64_t{local.tm_mon};
    const int64_t year = int64_t{local.tm_year} + 1900 + FloorDiv(months, 12);
    const int64_t month = months - FloorDiv(months, 12) * 12 + 1;
    return DaysFromCivil(year, month, 1);
}

// The reading as seconds since 1970 if it were UTC, given the first day of its month, with every
// carry done here in 64 bits so that no field value can overflow.
int64_t WallClockSeconds(const struct tm& local, int64_t monthStart) {
    const int64_t days = monthStart + int64_t{local.tm_mday} - 1;
    return days * kSecondsPerDay + int64_t{local.tm_hour} * 3600 + int64_t{local.tm_min} * 60 +
           int64_t{local.tm_sec};
}

// No zone is more than a day from UTC, so readings outside this cannot be represented anywhere.
bool MayBeRepresentable(int64_t wallClock) {
    return wallClock <= kMax && wallClock >= -kSecondsPerDay;
}

// UTC seconds of an in-range wall-clock reading taken as local standard time: mktime only has to
// apply the zone's offset to a reading that is already normalised.
int64_t ZoneTime(int64_t wallClock) {
    const int64_t dayNumber = FloorDiv(wallClock, kSecondsPerDay);
    const int64_t secondOfDay = wallClock - dayNumber * kSecondsPerDay;
    int64_t y, m, d;
    CivilFromDays(dayNumber, &y, &m, &d);
    struct tm normalised = {};
    normalised.tm_year = static_cast<int>(y - 1900);
    normalised.tm_mon = static_cast<int>(m - 1);
    normalised.tm_mday = static_cast<int>(d);
    normalised.tm_hour = static_cast<int>(secondOfDay / 3600);
    normalised.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    normalised.tm_sec = static_cast<int>(secondOfDay % 60);
    normalised.tm_isdst = 0;
    return static_cast<int64_t>(mktime(&normalised));
}

// mktime starts from the offset that it found last, so a reading that the zone left out or
// repeated (Samoa left out 30 December 2011) took the offset of whatever came before it. A reading
// two days before, which no change of the offset can reach, is asked first, so that the same
// reading always has the same value.
int64_t UtcOfWallClock(int64_t wallClock) {
    ZoneTime(wallClock - 2 * kSecondsPerDay);
    return ZoneTime(wallClock);
}

TimeValue Representable(int64_t utc) {
    return utc < 0 || utc > kMax ? -1 : static_cast<TimeValue>(utc);
}

} // namespace

void ReadTimeZoneOnce() {
    // glibc reads the zone that TZ names once; unset, TZ stands for this file, which glibc then
    // checks anew on every mktime. A TZ already set is kept.
    setenv("TZ", ":/etc/localtime", 0);
}

TimeValue MakeTimeValue(const struct tm& local) {
    const int64_t wallClock = WallClockSeconds(local, MonthStart(local));
    if (!MayBeRepresentable(wallClock))
        return -1;
    return Representable(UtcOfWallClock(wallClock));
}

int64_t TimeValueConverter::WallClock(const struct tm& local) {
    if (!m_haveMonth || local.tm_year != m_year || local.tm_mon != m_month) {
        m_haveMonth = true;
        m_monthStart = MonthStart(local);
        m_year = local.tm_year;
        m_month = local.tm_mon;
    }
    return WallClockSeconds(local, m_monthStart);
}

// Even an offset of 24:59:59, the most a POSIX zone rule can state, is less than this.
constexpr int64_t kZoneReach = 2 * kSecondsPerDay;

bool TimeValueConverter::MayReach(const struct tm& earliest, const struct tm& latest) {
    // A reading that no time value can hold converts to -1, which such a range holds too.
    if (m_low <= -1 && m_high >= -1)
        return true;
    return WallClock(latest) + kZoneReach >= m_low && WallClock(earliest) - kZoneReach <= m_high;
}

TimeValue TimeValueConverter::Convert(const struct tm& local) {
    const int64_t wallClock = WallClock(local);
    if (!MayBeRepresentable(wallClock))
        return -1;
    if (wallClock + kZoneReach < m_low)
        return static_cast<TimeValue>(m_low - 1);
    if (wallClock - kZoneReach > m_high)
        return static_cast<TimeValue>(m_high + 1);
    LookUpDay(FloorDiv(wallClock, kSecondsPerDay));
    return Representable(m_uniform ? wallClock + m_offset : UtcOfWallClock(wallClock));
}

bool TimeValueConverter::DayRule(const struct tm& midnight, int64_t* first, int* step) {
    // Every test that Convert makes of a reading is a bound on it, so where the day's first and
    // last seconds pass it alike, all its seconds do.
    const int64_t from = WallClock(midnight), to = from + kSecondsPerDay - 1;
    if (!MayBeRepresentable(from) || !MayBeRepresentable(to))
        return false;
    if (to + kZoneReach < m_low || from - kZoneReach > m_high) {
        *first = to + kZoneReach < m_low ? m_low - 1 : m_high + 1;
        *step = 0;
        return true;
    }
    if (from + kZoneReach < m_low || to - kZoneReach > m_high)
        return false;
    LookUpDay(FloorDiv(from, kSecondsPerDay));
    if (!m_uniform || from + m_offset < 0 || to + m_offset > kMax)
        return false;
    *first = from + m_offset;
    *step = 1;
    return true;
}

void TimeValueConverter::LookUpDay(int64_t day) {
    if (day == m_day)
        return;
    const int64_t first = day * kSecondsPerDay;
    const int64_t last = first + kSecondsPerDay - 1;
    m_offset = UtcOfWallClock(first) - first;
    // mktime goes on from the offset it found for the first second, which is the same each time.
    m_uniform = ZoneTime(last) - last == m_offset;
    m_day = day;
}
