// Year, month and specified-day texts and rule values far outside what the dialogs offer: every
// status, numbers at and past the 32-bit bounds, full-width digits and texts of 4 KiB. The
// computation, the readout and the Calculate command must each give their stated result.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "modemlog/calculate.h"
#include "period/period.h"
#include "support/sjis.h"
#include "support/temp_dir.h"

namespace {

// Start values come first, then end values. In the rows below, a month rule of 1 is the named
// month, 0 for the start is the month before, and 2 for the end is the month after. A day rule of
// 2 takes the day from the text; otherwise 0 for the start is the first day and 1 for the end is
// the last.
PeriodRules Rules(int32_t startMonth, int32_t startDay, const std::string& startText,
                  int32_t endMonth, int32_t endDay, const std::string& endText) {
    return PeriodRules{startMonth, startDay, startText, endMonth, endDay, endText};
}

const PeriodRules kDefault = Rules(1, 0, "", 1, 1, "");

struct Case {
    const char* name;
    std::string year;
    std::string month;
    PeriodRules rules;
    // The first bad field decides, in the order 1 year, 2 month, 3 start day, 4 end day. An empty
    // year with month 13 gives 1, and two bad day texts give 3.
    PeriodStatus status;
    const char8_t* readout; // also the message when the status is not 0
    const char8_t* calculated;
};

const char8_t kBadYear[] = u8"集計年が不正です。";
const char8_t kBadMonth[] = u8"集計月が不正です。";
const char8_t kBadDay[] = u8"集計日が不正です。";
const char8_t kBadPeriod[] = u8"集計期間が不正です。";
const char8_t kNothing[] = u8"合計接続時間は0000:00:00です。";

TEST(BadPeriodInput, EveryStatusAndEveryExtreme) {
    ScopedTimeZone zone("UTC");
    TempDir dir;
    const std::string log = dir.File("Modemlog.txt");
    // With an empty log each accepted period totals zero, so the calculated text shows only
    // whether the period was taken or refused.
    WriteFileBytes(log, "");
    const std::string blanks4k(4096, ' ');
    const std::string nines4k(4096, '9');
    const std::string zeros4k(4096, '0');
    // Each round adds one two-byte character, so the text ends on a whole character at exactly
    // 4096 bytes.
    const std::string kanji4k = [] {
        std::string text;
        while (text.size() < 4096)
            text += Sjis(u8"年");
        return text;
    }();

    // Status 0 means only that the fields could be read: Calculate may still refuse the period.
    // Numbers past 32 bits stop at the nearest bound, so 4096 nines read as 2147483647, while a
    // month carry wraps: the month after December 2147483647 shows as January -2147483648. A day
    // may leave its month: June day 1000, counted on from 1 June 1998, is 24 February 2001.
    const Case kCases[] = {
        {"valid", "1998", "6", kDefault, 0, u8"1998年06月01日～1998年06月30日", kNothing},
        {"empty year", "", "13", kDefault, 1, u8"", kBadYear},
        {"year 0", "0", "6", kDefault, 1, u8"", kBadYear},
        {"full-width year", Sjis(u8"１９９８"), "6", kDefault, 1, u8"", kBadYear},
        {"4 KiB of blanks as year", blanks4k, "6", kDefault, 1, u8"", kBadYear},
        {"4 KiB of zeros as year", zeros4k, "6", kDefault, 1, u8"", kBadYear},
        {"month 13", "1998", "13", kDefault, 2, u8"", kBadMonth},
        {"full-width month", "1998", Sjis(u8"６"), kDefault, 2, u8"", kBadMonth},
        {"4 KiB of nines as month", "1998", nines4k, kDefault, 2, u8"", kBadMonth},
        {"lowest month", "1998", "-2147483648", kDefault, 2, u8"", kBadMonth},
        {"month below the lowest", "1998", "-99999999999", kDefault, 2, u8"", kBadMonth},
        {"start day text 0", "1998", "6", Rules(1, 0, "0", 1, 1, ""), 3, u8"", kBadDay},
        {"start day of 4 KiB blanks", "1998", "6", Rules(1, 2, blanks4k, 1, 1, ""), 3, u8"",
         kBadDay},
        {"full-width start day", "1998", "6", Rules(1, 2, Sjis(u8"２１"), 1, 1, ""), 3, u8"",
         kBadDay},
        {"both day texts bad", "1998", "6", Rules(1, 0, "x", 1, 1, "y"), 3, u8"", kBadDay},
        {"end day text 0", "1998", "6", Rules(1, 0, "", 1, 2, "0"), 4, u8"", kBadDay},
        {"start day rule no button stands for", "1998", "6", Rules(1, 7, "", 1, 1, ""), 3, u8"",
         kBadDay},
        {"end day rule no button stands for", "1998", "6", Rules(1, 0, "", 1, INT_MIN, ""), 4, u8"",
         kBadDay},
        {"month rules at the 32-bit bounds shift nothing", "1998", "6",
         Rules(INT_MIN, 0, "", INT_MAX, 1, ""), 0, u8"1998年06月01日～1998年06月30日", kNothing},
        {"year followed by 4 KiB of text", "1998" + kanji4k, "6" + kanji4k, kDefault, 0,
         u8"1998年06月01日～1998年06月30日", kNothing},
        {"highest year, ending in the next", "2147483647", "12", Rules(1, 0, "", 2, 1, ""), 0,
         u8"2147483647年12月01日～-2147483648年01月31日", kBadPeriod},
        {"lowest year, starting in the previous", "-2147483648", "1", Rules(0, 0, "", 1, 1, ""), 0,
         u8"2147483647年12月01日～-2147483648年01月31日", kBadPeriod},
        {"4 KiB of nines as year", nines4k, "", kDefault, 0,
         u8"2147483647年01月01日～2147483647年12月31日", kBadPeriod},
        {"negative year", "-5", "6", kDefault, 0, u8"-005年06月01日～-005年06月30日", kBadPeriod},
        {"highest specified days", "1998", "6", Rules(1, 2, "2147483647", 1, 2, "99999999999"), 0,
         u8"1998年06月2147483647日～1998年06月2147483647日", kBadPeriod},
        {"lowest specified days", "1998", "6", Rules(1, 2, "-2147483648", 1, 2, nines4k), 0,
         u8"1998年06月-2147483648日～1998年06月2147483647日", kBadPeriod},
        {"specified days that carry into other years", "1998", "6",
         Rules(1, 2, "-100", 1, 2, "1000"), 0, u8"1998年06月-100日～1998年06月1000日", kNothing},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Period period{};
        EXPECT_EQ(ComputePeriod(c.year, c.month, c.rules, &period), c.status);
        EXPECT_EQ(PeriodText(c.year, c.month, c.rules), Sjis(c.readout));
        const Outcome outcome = Calculate(log, c.year, c.month, c.rules);
        EXPECT_EQ(outcome.text, Sjis(c.calculated));
        // This compares addresses, not texts, so it holds only for rows that name kNothing itself.
        // A row that repeats the same words in a literal of its own would expect a failure.
        EXPECT_EQ(outcome.succeeded, c.calculated == kNothing);
    }
}

} // namespace
