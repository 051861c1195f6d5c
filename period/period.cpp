/*
 * Turns the year and month texts and the rules into a start and an end date, words that period for
 * display, and checks specified days. ComputePeriod settles both months and carries them across
 * the year's ends before it picks the days, because a last day depends on the final year and
 * month. CheckSpecifiedDays stands apart and is stricter: it demands 1 to 31 where the rule asks
 * for a day, while ComputePeriod takes any nonzero number and does not compare it with the month's
 * length.
 */
#include "period/period.h"

#include <cstdio>

#include "period/messages.h"
#include "platform/atoi.h"

const int32_t g_nMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

// Years come straight from atoi and may sit at the 32-bit bounds; they wrap rather than overflow.
int32_t AddToYear(int32_t year, int32_t delta) {
    return static_cast<int32_t>(static_cast<uint32_t>(year) + static_cast<uint32_t>(delta));
}

// The result may be 0 or 13, so it has to go through WrapMonth before it is used as a month. Any
// rule other than 0 and 2, -1 included, keeps the named month.
int32_t ShiftMonth(int32_t month, int32_t monthRule) {
    if (monthRule == 0)
        return month - 1;
    if (monthRule == 2)
        return month + 1;
    return month;
}

// One step is enough, since ShiftMonth moves a month of 1 to 12 by at most one: month 0 of 2024
// becomes month 12 of 2023.
void WrapMonth(int32_t* year, int32_t* month) {
    if (*month < 1) {
        *month = 12;
        *year = AddToYear(*year, -1);
    } else if (*month > 12) {
        *month = 1;
        *year = AddToYear(*year, 1);
    }
}

bool IsLeapYear(int32_t year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// The month indexes the table, so it must already be within 1 to 12.
int32_t LastDayOfMonth(int32_t year, int32_t month) {
    return g_nMonthDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsKnownDayRule(int32_t dayRule) {
    return dayRule >= 0 && dayRule <= 2;
}

int32_t DayOf(int32_t dayRule, int32_t specifiedDay, int32_t year, int32_t month) {
    if (dayRule == 0)
        return 1;
    if (dayRule == 1)
        return LastDayOfMonth(year, month);
    return specifiedDay;
}

// An empty text gives 0; a text whose value is 0 is refused.
bool ReadSpecifiedDay(const std::string& text, int32_t* day) {
    *day = text.empty() ? 0 : Atoi(text);
    return text.empty() || *day != 0;
}

} // namespace

PeriodStatus ReadYearMonth(const std::string& yearText, const std::string& monthText, int32_t* year,
                           int32_t* month) {
    if (yearText.empty())
        return kPeriodBadYear;
    const int32_t readYear = Atoi(yearText);
    // Atoi also gives 0 for a text without digits, so "abc" is refused just like "0"; a negative
    // year passes.
    if (readYear == 0)
        return kPeriodBadYear;
    int32_t readMonth = 0;
    if (!monthText.empty()) {
        readMonth = Atoi(monthText);
        if (readMonth < 1 || readMonth > 12)
            return kPeriodBadMonth;
    }
    *year = readYear;
    *month = readMonth;
    return kPeriodValid;
}

PeriodStatus ComputePeriod(const std::string& yearText, const std::string& monthText,
                           const PeriodRules& rules, Period* period) {
    int32_t year = 0;
    int32_t month = 0;
    // kPeriodValid is 0, so this branch is taken only on a failure.
    if (const PeriodStatus status = ReadYearMonth(yearText, monthText, &year, &month))
        return status;

    int32_t startSpecified = 0;
    int32_t endSpecified = 0;
    // Both day texts are read whatever the day rules are, so "abc" is refused even when the rule
    // is first or last day.
    if (!ReadSpecifiedDay(rules.m_strStartDay, &startSpecified))
        return kPeriodBadStartDay;
    if (!ReadSpecifiedDay(rules.m_strEndDay, &endSpecified))
        return kPeriodBadEndDay;
    // A day rule no button stands for (a hand-edited settings file) names no day at all.
    if (!IsKnownDayRule(rules.m_nStartDay))
        return kPeriodBadStartDay;
    if (!IsKnownDayRule(rules.m_nEndDay))
        return kPeriodBadEndDay;

    Period p{};
    p.startYear = p.endYear = year;
    // The whole year runs from month 1 to 12, and each end is then shifted by its own rule: 2024
    // with start rule 0 and end rule 1 runs from December 2023 to December 2024.
    p.startMonth = month == 0 ? 1 : month;
    p.endMonth = month == 0 ? 12 : month;
    p.startMonth = ShiftMonth(p.startMonth, rules.m_nStartMonth);
    p.endMonth = ShiftMonth(p.endMonth, rules.m_nEndMonth);
    WrapMonth(&p.startYear, &p.startMonth);
    WrapMonth(&p.endYear, &p.endMonth);
    p.startDay = DayOf(rules.m_nStartDay, startSpecified, p.startYear, p.startMonth);
    // For March 2024 with end month rule 0 and end day rule 1, the month is February by now and
    // the day comes out as 29.
    p.endDay = DayOf(rules.m_nEndDay, endSpecified, p.endYear, p.endMonth);
    *period = p;
    return kPeriodValid;
}

std::string PeriodText(const std::string& yearText, const std::string& monthText,
                       const PeriodRules& rules) {
    Period p{};
    if (ComputePeriod(yearText, monthText, rules, &p) != kPeriodValid)
        return std::string();
    char text[256];
    std::snprintf(text, sizeof text, kPeriodFormat, p.startYear, p.startMonth, p.startDay,
                  p.endYear, p.endMonth, p.endDay);
    return text;
}

namespace {

// The option dialog accepts a specified day only as a number of 1 to 31.
Outcome CheckSpecifiedDay(int32_t dayRule, const std::string& text, const char* missingMessage,
                          const char* badMessage, Focus focus) {
    Outcome outcome{std::string(), 0, Focus::Unchanged, true};
    // A text left under another day rule is not looked at here.
    if (dayRule != 2)
        return outcome;
    const char* message = nullptr;
    if (text.empty()) {
        message = missingMessage;
    } else {
        const int32_t day = Atoi(text);
        if (day < 1 || day > 31)
            message = badMessage;
    }
    if (message)
        outcome = Outcome{message, MB_ICONEXCLAMATION, focus, false};
    return outcome;
}

} // namespace

Outcome CheckSpecifiedDays(const PeriodRules& rules) {
    const Outcome start = CheckSpecifiedDay(rules.m_nStartDay, rules.m_strStartDay, kNoStartDay,
                                            kBadStartDay, Focus::StartDay);
    if (!start.succeeded)
        return start;
    return CheckSpecifiedDay(rules.m_nEndDay, rules.m_strEndDay, kNoEndDay, kBadEndDay,
                             Focus::EndDay);
}
