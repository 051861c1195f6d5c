// A fuzzed log under fuzzed rules, year and tariff, in a fuzzed time zone: the calls of the
// year's rows, from one scan, must add up to what Calculate gives for each row, each call must lie
// in its period as its cut marks say, the days' seconds must add up to the calls', and a call's
// charge must hold no more seconds than the call and enough units for them.

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "fuzz_support.h"
#include "modemlog/calculate.h"
#include "modemlog/call_days.h"
#include "modemlog/call_list.h"
#include "modemlog/charge.h"

namespace {

// Entry i belongs to row i of the report; the empty text is the thirteenth row's month.
const char* const kMonthTexts[] = {"1", "2", "3",  "4",  "5",  "6", "7",
                                   "8", "9", "10", "11", "12", ""};
const char* const kZones[] = {"JST-9", "America/New_York", "Europe/Moscow", "Pacific/Apia"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    // The zone is process-wide and stays from one input to the next, so each input sets it again
    // before any time is converted.
    setenv("TZ", kZones[input.Byte() % 4], 1);
    tzset();

    PeriodRules rules;
    // The byte is promoted to int, so the months run from -1 to 2 and the days from 0 to 2.
    rules.m_nStartMonth = input.Byte() % 4 - 1;
    rules.m_nStartDay = input.Byte() % 3;
    rules.m_nEndMonth = input.Byte() % 4 - 1;
    rules.m_nEndDay = input.Byte() % 3;
    // From -5 to 34, so days that no month has are tried too.
    rules.m_strStartDay = std::to_string(input.Byte() % 40 - 5);
    rules.m_strEndDay = std::to_string(input.Byte() % 40 - 5);
    // A byte of 5 gives "0", which becomes the empty text, so that a rule without a day is covered
    // as well.
    if (rules.m_strStartDay == "0")
        rules.m_strStartDay.clear();
    if (rules.m_strEndDay == "0")
        rules.m_strEndDay.clear();
    Tariff tariff;
    // From 1 to 200: a unit of zero seconds is kept out, while a price of zero yen is allowed.
    tariff.unitSeconds = 1 + input.Byte() % 200;
    tariff.unitYen = input.Byte() % 20;
    const uint8_t band = input.Byte();
    // Odd bytes only. A byte of 23 gives 82800 and 5400, 23:00 and 01:30, so the first value can
    // exceed the second, as in a band across midnight.
    if (band & 1)
        tariff.free = FreeBand{band % 24 * 3600, (band / 24 + 1) % 24 * 3600 + 1800};
    // From 1966 to 2041, to reach times before 1970 and beyond the 32-bit limit in 2038.
    const std::string year = std::to_string(1966 + input.Byte() % 76);
    const std::string log = input.Rest();
    const std::string path = ScratchDirectory() + "/Modemlog.txt";
    WriteWholeFile(path, log);

    const YearCalls calls = ListYearCalls(path, year, rules);
    if (!calls.report.outcome.succeeded)
        return 0;
    // Must come before the loop, which indexes both lists up to 12.
    if (calls.calls.size() != 13 || calls.report.rows.size() != 13)
        Fail("not thirteen rows of calls");
    // One clock serves all rows and calls, so that anything it carries over from earlier calls
    // shows in the comparison with a charge made without it.
    StandardClock clock;
    for (size_t i = 0; i < 13; ++i) {
        const ReportRow& row = calls.report.rows[i];
        const Outcome single = Calculate(path, year, kMonthTexts[i], rules);
        if (!row.totaled) {
            if (!calls.calls[i].empty())
                Fail("calls for a row without a total");
            continue;
        }
        if (!single.succeeded || TotalText(CallSeconds(calls.calls[i])) != single.text)
            Fail("a row's calls do not add up to Calculate's total");
        const PeriodSeconds bounds = PeriodTimeValues(row.period);
        for (const Call& call : calls.calls[i]) {
            // Widened before the subtraction, so the difference is taken in 64 bits.
            if (call.seconds != int64_t{call.end} - call.start)
                Fail("a call's seconds are not its end less its start");
            // Both ends are held against both bounds, because nothing here assumes that a call
            // ends after it starts.
            if (call.start < bounds.first || call.end > bounds.last || call.end < bounds.first ||
                call.start > bounds.last)
                Fail("a call outside its period");
            // Checked one way only: a call that begins exactly at the bound may go unmarked, but a
            // marked one must lie on it, and one call may not carry both marks.
            if ((call.cutAtStart && call.start != bounds.first) ||
                (call.cutAtEnd && call.end != bounds.last) || (call.cutAtStart && call.cutAtEnd))
                Fail("a cut mark that the call's ends do not bear out");
            const Charge charge = ChargeOf(call, tariff, clock);
            // One unit less must not be enough. With units of 180 seconds, 181 charged seconds
            // need 2 units, as 180 is below 181; 3 would fail, as 360 is not.
            const bool fewestUnits =
                charge.units == 0 ? charge.chargedSeconds == 0
                                  : (charge.units - 1) * tariff.unitSeconds < charge.chargedSeconds;
            if (charge.chargedSeconds < 0 ||
                charge.chargedSeconds > std::max<int64_t>(0, call.seconds) ||
                charge.units * tariff.unitSeconds < charge.chargedSeconds || !fewestUnits ||
                charge.yen != charge.units * tariff.unitYen)
                Fail("a charge that the call and the tariff do not bear out");
            if (!(charge == ChargeOf(call, tariff)))
                Fail("a charge that depends on the calls charged before it");
        }
        // Summed per row, so a call split over several days must lose or gain no second at
        // midnight.
        int64_t days = 0;
        for (const DayTotal& day : DaySeconds(calls.calls[i], bounds))
            days += day.seconds;
        if (days != CallSeconds(calls.calls[i]))
            Fail("the days' seconds do not add up to the calls'");
    }
    return 0;
}
