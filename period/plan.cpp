/*
 * Turns the five typed texts of a billing plan into numbers. ReadPlan checks them in a fixed order
 * and stops at the first wrong one, handing back its message, its index and an empty plan. The
 * readers beneath it share one pattern: test the length and the digits first, convert afterwards,
 * and return nothing on a bad text.
 */
#include "period/plan.h"

#include <cstdio>

#include "period/messages.h"

namespace {

bool AllDigits(const std::string& text, size_t from, size_t to) {
    // An empty range is no number, so ":30" is refused for its missing hours.
    if (from >= to)
        return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Does not check for digits or overflow; the callers have done so and pass at most nine digits.
int64_t Number(const std::string& text, size_t from, size_t to) {
    int64_t value = 0;
    for (size_t i = from; i < to; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Digits only, short enough that no sum of charges over a year can overflow.
std::optional<int64_t> Count(const std::string& text) {
    if (text.size() > 9 || !AllDigits(text, 0, text.size()))
        return std::nullopt;
    return Number(text, 0, text.size());
}

// "H:MM" with up to six digits of hours.
std::optional<int64_t> HoursMinutes(const std::string& text) {
    const size_t colon = text.find(':');
    // The colon's place fixes the whole length: exactly two digits of minutes must follow, so
    // "1:5" and "1:005" fail.
    if (colon == std::string::npos || colon > 6 || text.size() != colon + 3 ||
        !AllDigits(text, 0, colon) || !AllDigits(text, colon + 1, text.size()))
        return std::nullopt;
    const int64_t minutes = Number(text, colon + 1, text.size());
    if (minutes > 59)
        return std::nullopt;
    // "12:05" gives 12 * 3600 + 5 * 60 = 43500.
    return Number(text, 0, colon) * 3600 + minutes * 60;
}

} // namespace

std::optional<int64_t> ReadHoursMinutes(const std::string& text) {
    return HoursMinutes(text);
}

namespace {

// "HH:MM", a time of day.
std::optional<int32_t> TimeOfDay(const std::string& text) {
    const std::optional<int64_t> seconds = HoursMinutes(text);
    // "24:00" is 86400 and fails, so a band that ends at midnight is written with "00:00" as its
    // end.
    if (!seconds || *seconds >= 86400)
        return std::nullopt;
    return static_cast<int32_t>(*seconds);
}

std::optional<FreeBand> Band(const std::string& text) {
    // Splits at the first dash; a second one lands in the end time and fails its digit check.
    const size_t dash = text.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    const std::optional<int32_t> from = TimeOfDay(text.substr(0, dash));
    const std::optional<int32_t> to = TimeOfDay(text.substr(dash + 1));
    // A band of no length, or of the whole day, says nothing that the tariff could follow.
    if (!from || !to || *from == *to)
        return std::nullopt;
    return FreeBand{*from, *to};
}

PlanCheck Failed(const char* text, int wrongText) {
    return PlanCheck{Outcome{text, MB_ICONEXCLAMATION, Focus::Unchanged, false}, Plan{}, wrongText};
}

} // namespace

PlanCheck ReadPlan(const PlanTexts& texts) {
    Plan plan;
    if (!texts.allowance.empty()) {
        plan.allowanceSeconds = HoursMinutes(texts.allowance);
        if (!plan.allowanceSeconds)
            return Failed(kBadAllowance, 0);
    }
    Tariff tariff;
    std::optional<int64_t> unitSeconds;
    if (!texts.unitSeconds.empty()) {
        unitSeconds = Count(texts.unitSeconds);
        if (!unitSeconds || *unitSeconds == 0)
            return Failed(kBadUnitSeconds, 1);
    }
    std::optional<int64_t> unitYen;
    // With the unit's seconds given, an empty price reaches Count and fails there, which is what
    // makes reading *unitYen below valid.
    if (unitSeconds || !texts.unitYen.empty()) {
        unitYen = Count(texts.unitYen);
        if (!unitYen)
            return Failed(kBadUnitYen, 2);
    }
    // Starts at 0 rather than nothing, so a fee left empty counts as no fee.
    std::optional<int64_t> baseYen = 0;
    if (!texts.baseFee.empty()) {
        baseYen = Count(texts.baseFee);
        if (!baseYen)
            return Failed(kBadBaseFee, 3);
    }
    if (!texts.freeBand.empty()) {
        tariff.free = Band(texts.freeBand);
        if (!tariff.free)
            return Failed(kBadFreeBand, 4);
    }
    // Without the unit's seconds, the price, fee and band have been checked but are dropped here.
    if (unitSeconds) {
        tariff.unitSeconds = *unitSeconds;
        tariff.unitYen = *unitYen;
        tariff.baseYen = *baseYen;
        plan.tariff = tariff;
    }
    return PlanCheck{Outcome{std::string(), MB_ICONINFORMATION, Focus::Unchanged, true}, plan};
}

// Seconds short of a minute are cut off, not rounded: 43559 gives "12:05".
std::string HoursMinutesText(int64_t seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60));
    return text;
}
