// Fuzzed year, month and specified-day texts under fuzzed rules: a status of 0 to 4, a readout
// exactly when the status is 0, months always within 1..12, numbers read as atoi reads them, and
// a Calculate message that agrees with the status.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "fuzz_support.h"
#include "modemlog/calculate.h"
#include "period/period.h"
#include "platform/atoi.h"

namespace {

// atoi with the overflow that the C runtime leaves undefined clamped to the 32-bit bounds.
int32_t ClampedStrtol(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int32_t>(value);
}

void CheckAtoi(const std::string& text) {
    if (Atoi(text) != ClampedStrtol(text))
        Fail("Atoi differs from strtol");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "UTC0", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    PeriodRules rules;
    rules.m_nStartMonth = input.Int32() % 4 - 1;
    rules.m_nStartDay = input.Int32() % 4 - 1;
    rules.m_nEndMonth = input.Int32();
    rules.m_nEndDay = input.Int32() % 4 - 1;
    const std::string year = input.Text();
    const std::string month = input.Text();
    rules.m_strStartDay = input.Text();
    rules.m_strEndDay = input.Text();
    for (const std::string& text : {year, month, rules.m_strStartDay, rules.m_strEndDay})
        CheckAtoi(text);

    Period period{};
    const PeriodStatus status = ComputePeriod(year, month, rules, &period);
    if (status < 0 || status > 4)
        Fail("a status outside 0..4");
    const std::string text = PeriodText(year, month, rules);
    if (text.empty() != (status != kPeriodValid))
        Fail("a readout that does not follow the status");
    if (status == kPeriodValid && (period.startMonth < 1 || period.startMonth > 12 ||
                                   period.endMonth < 1 || period.endMonth > 12))
        Fail("a month outside 1..12");
    CheckSpecifiedDays(rules);

    static const std::string log = [] {
        const std::string path = ScratchDirectory() + "/Modemlog.txt";
        WriteWholeFile(path, "");
        return path;
    }();
    const Outcome outcome = Calculate(log, year, month, rules);
    if (outcome.succeeded && status != kPeriodValid)
        Fail("Calculate ran over an invalid period");
    return 0;
}
