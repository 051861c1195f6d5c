// A fuzzed log under fuzzed rules and year, in a fuzzed time zone: the year's report, from one
// scan, must give every row what Calculate gives for that month (or the whole year), and end
// exactly where Calculate ends for every row.

#include <cstdlib>
#include <ctime>
#include <string>

#include "fuzz_support.h"
#include "modemlog/calculate.h"
#include "modemlog/year_report.h"

namespace {

const char* const kMonthTexts[] = {"1", "2", "3",  "4",  "5",  "6", "7",
                                   "8", "9", "10", "11", "12", ""};
// One without daylight saving time, one with, and one whose offsets changed in the 32-bit era.
const char* const kZones[] = {"JST-9", "America/New_York", "Europe/Moscow"};

// Mostly a specified day that names a real day; sometimes any text.
std::string DayText(InputReader& input) {
    const uint8_t b = input.Byte();
    if (b & 0x80)
        return input.Text();
    return b % 8 == 0 ? std::string() : std::to_string(static_cast<int>(b % 70) - 20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    setenv("TZ", kZones[input.Byte() % 3], 1);
    tzset();

    PeriodRules rules;
    rules.m_nStartMonth = input.Byte() % 4 - 1;
    rules.m_nStartDay = input.Byte() % 5 - 1;
    rules.m_nEndMonth = input.Byte() % 4 - 1;
    rules.m_nEndDay = input.Byte() % 5 - 1;
    rules.m_strStartDay = DayText(input);
    rules.m_strEndDay = DayText(input);
    const uint8_t yearByte = input.Byte();
    const std::string year = yearByte < 240 ? std::to_string(1966 + yearByte % 76) : input.Text();
    const std::string log = input.Rest();
    const std::string path = ScratchDirectory() + "/Modemlog.txt";
    WriteWholeFile(path, log);

    const YearReport report = ReportYear(path, year, rules);
    if (!report.outcome.succeeded) {
        if (!report.rows.empty())
            Fail("a failed report with rows");
        if (!(Calculate(path, year, "", rules) == report.outcome))
            Fail("the report's failure differs from Calculate's for the whole year");
        for (const char* month : kMonthTexts)
            if (Calculate(path, year, month, rules).succeeded)
                Fail("the report failed where Calculate succeeds for a month");
        return 0;
    }
    if (report.rows.size() != 13)
        Fail("a report without thirteen rows");
    for (size_t i = 0; i < 13; ++i) {
        const ReportRow& row = report.rows[i];
        const Outcome single = Calculate(path, year, kMonthTexts[i], rules);
        if (row.totaled != single.succeeded)
            Fail("a row totaled where Calculate fails, or the other way round");
        if (single.succeeded ? TotalText(row.seconds) != single.text : row.reason != single.text)
            Fail("a row differs from Calculate for its month");
        if (row.periodText != PeriodText(year, kMonthTexts[i], rules))
            Fail("a row's period differs from the readout");
    }
    return 0;
}
