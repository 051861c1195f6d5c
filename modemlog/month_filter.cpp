#include "modemlog/month_filter.h"

#include <ctime>

// Out of line, so that the far more frequent pieces of a month already judged take no stack
// frame.
__attribute__((noinline)) void MonthFilter::JudgeMonth(const char* piece, uint64_t key) {
    const auto digit = [piece](int at) { return static_cast<int>(piece[at] - '0'); };
    const int month = digit(0) * 10 + digit(1);
    const int year = digit(6) * 1000 + digit(7) * 100 + digit(8) * 10 + digit(9);
    struct tm earliest = {}, latest = {};
    earliest.tm_year = latest.tm_year = year - 1900;
    earliest.tm_mon = latest.tm_mon = month - 1;
    earliest.tm_mday = earliest.tm_hour = earliest.tm_min = earliest.tm_sec = -9;
    latest.tm_mday = latest.tm_hour = latest.tm_min = latest.tm_sec = 99;
    m_monthKey = key;
    m_monthMayCount = m_converter.MayReach(earliest, latest);
}
