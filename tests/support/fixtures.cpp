/*
 * Builds test inputs that depend only on their arguments: period rules, UTC times, random bytes
 * and log text. The year log draws moments and texts from a seeded generator and formats each
 * through the single-line helper, so both share one layout.
 */
#include "support/fixtures.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <random>

#include "support/sjis.h"

PeriodRules Rules(int32_t startMonth, int32_t startDay, const char* startText, int32_t endMonth,
                  int32_t endDay, const char* endText) {
    PeriodRules rules;
    rules.m_nStartMonth = startMonth;
    rules.m_nStartDay = startDay;
    rules.m_strStartDay = startText;
    rules.m_nEndMonth = endMonth;
    rules.m_nEndDay = endDay;
    rules.m_strEndDay = endText;
    return rules;
}

TimeValue Utc(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // timegm reads the fields as UTC, so the TZ setting has no influence.
    return static_cast<TimeValue>(timegm(&t));
}

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

const char* const kMonthTexts[13] = {"1", "2", "3",  "4",  "5",  "6", "7",
                                     "8", "9", "10", "11", "12", ""};

std::string LogLine(int year, int month, int day, int hour, int minute, int second,
                    const char8_t* text) {
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d:%02d", month, day, year, hour,
                  minute, second);
    return std::string(stamp) + " - " + Sjis(text) + "\r\n";
}

std::string RandomYearLog(unsigned seed, int year) {
    std::mt19937 random(seed);
    // The first text is listed twice, so it is drawn about twice as often as each other one.
    const char8_t* const kTexts[] = {u8"接続が確立しました。", u8"接続を確立しました。",
                                     u8"ｾｯｼｮﾝの統計",          u8"セッションの統計",
                                     u8"ダイヤルしています",   u8"接続が確立しました。"};
    std::string log;
    int64_t day = 0; // days since 1 October of the year before
    while (day < 560) {
        // Steps of 0 to 3 days, so several lines can share a day, in any order of time.
        day += random() % 4;
        // About one line in ten is dated 40 days back, while `day` itself stays: at day 100 it is
        // written as day 60.
        const int64_t at = day + (random() % 10 == 0 ? -40 : 0);
        struct tm t = {};
        t.tm_year = year - 1 - 1900;
        t.tm_mon = 9;
        t.tm_mday = 1 + static_cast<int>(at);
        t.tm_hour = static_cast<int>(random() % 24);
        t.tm_min = static_cast<int>(random() % 60);
        t.tm_sec = static_cast<int>(random() % 60);
        // Called for its normalising of `t`: day 40 gives 41 October, which becomes 10 November,
        // and a negative day falls back into the months before.
        timegm(&t);
        log += LogLine(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                       kTexts[random() % std::size(kTexts)]);
    }
    return log;
}
