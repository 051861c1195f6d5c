/*
 * Sets both ends to the named month, from its first to its last day, and leaves the specified-day
 * texts empty.
 */
#include "period/period_rules.h"

PeriodRules DefaultPeriodRules() {
    PeriodRules rules;
    rules.m_nStartMonth = 1;
    rules.m_nStartDay = 0;
    rules.m_nEndMonth = 1;
    rules.m_nEndDay = 1;
    return rules;
}
