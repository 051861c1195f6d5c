#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "period/outcome.h"

// A billing plan as the user typed it and the settings keep it: Shift_JIS texts, empty where not
// given. The allowance is "H:MM" per period, the free band "HH:MM-HH:MM" of each day.
struct PlanTexts {
    std::string allowance;
    std::string unitSeconds;
    std::string unitYen;
    std::string baseFee;
    std::string freeBand;

    bool operator==(const PlanTexts&) const = default;
};

// Seconds of the day, from inclusive to exclusive; a band with `to` before `from` runs over
// midnight.
struct FreeBand {
    int32_t from;
    int32_t to;

    bool operator==(const FreeBand&) const = default;
};

struct Tariff {
    int64_t unitSeconds = 0; // at least 1
    int64_t unitYen = 0;
    int64_t baseYen = 0; // once per period
    std::optional<FreeBand> free;

    bool operator==(const Tariff&) const = default;
};

struct Plan {
    std::optional<int64_t> allowanceSeconds; // per period
    std::optional<Tariff> tariff;            // set where the unit's seconds are given

    bool operator==(const Plan&) const = default;
    bool empty() const { return !allowanceSeconds && !tariff; }
};

// The plan that the texts give, or the first text that is wrong, in the order of PlanTexts. A
// unit price and a base fee without the unit's seconds make no tariff; the unit's seconds without
// a price are wrong.
struct PlanCheck {
    Outcome outcome;
    Plan plan;
    int wrongText = -1; // 0 to 4 in the order of PlanTexts, or -1
};
PlanCheck ReadPlan(const PlanTexts& texts);

// The seconds of "H:MM" (up to six digits of hours, minutes 00 to 59), or nothing.
std::optional<int64_t> ReadHoursMinutes(const std::string& text);

// "12:05" for seconds, at least one digit of hours: the allowance's form.
std::string HoursMinutesText(int64_t seconds);
