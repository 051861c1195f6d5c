#pragma once

#include <cstdint>
#include <string>

// The six period settings. A rule is a radio index in the option dialog; -1 means none is checked.
struct PeriodRules {
    int32_t m_nStartMonth = -1; // 0 previous month, 1 the named month, 2 next month
    int32_t m_nStartDay = -1;   // 0 first day, 1 last day, 2 specified day
    std::string m_strStartDay;  // specified-day text, as typed
    int32_t m_nEndMonth = -1;
    int32_t m_nEndDay = -1;
    std::string m_strEndDay;

    bool operator==(const PeriodRules&) const = default;
};

// The rules that make the period a calendar month, and the settings store's defaults.
PeriodRules DefaultPeriodRules();
