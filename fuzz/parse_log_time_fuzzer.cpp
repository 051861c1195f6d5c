// Log timestamps in any bytes and several time zones: the fields are what cutting the columns and
// atoi make of them, the value is -1 or a count of seconds, never depends on what follows column
// 18, and the per-day cache of the scan and the day's rule of its clock give the same value as the
// plain conversion for every piece in a row, with or without a window.

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "fuzz_support.h"
#include "modemlog/log_time.h"

namespace {

const char* const kZones[] = {
    "UTC0",
    "JST-9",
    "Asia/Tokyo",
    "Pacific/Apia",
    "Europe/Berlin",
    "America/Sao_Paulo",
    "Australia/Lord_Howe",
    "Asia/Kathmandu",
};

void UseZone(uint8_t choice) {
    static int current = -1;
    const int zone = choice % (sizeof kZones / sizeof kZones[0]);
    if (zone == current)
        return;
    setenv("TZ", kZones[zone], 1);
    tzset();
    current = zone;
}

// The fields the plain way: NUL into each separator column from the right, then atoi.
struct tm CutFields(const char* piece) {
    char line[256] = {};
    std::strncpy(line, piece, 255);
    struct tm t = {};
    const int kFrom[] = {17, 14, 11, 6, 3, 0};
    int* const kField[] = {&t.tm_sec, &t.tm_min, &t.tm_hour, &t.tm_year, &t.tm_mday, &t.tm_mon};
    for (int i = 0; i < 6; ++i) {
        line[i == 3 ? 10 : kFrom[i] + 2] = '\0';
        *kField[i] = std::atoi(line + kFrom[i]);
    }
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return t;
}

bool SameFields(const struct tm& a, const struct tm& b) {
    return a.tm_sec == b.tm_sec && a.tm_min == b.tm_min && a.tm_hour == b.tm_hour &&
           a.tm_mday == b.tm_mday && a.tm_mon == b.tm_mon && a.tm_year == b.tm_year &&
           a.tm_isdst == b.tm_isdst;
}

// The piece as the scan hands it over: at most 255 bytes, NUL-terminated.
std::string Piece(const std::string& line) {
    return line.substr(0, 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputReader input(data, size);
    UseZone(input.Byte());
    const std::string text = input.Rest();

    TimeValueConverter converter;
    // June 1998 in Tokyo, with a day either side.
    const TimeValue kLow = 896626800, kHigh = 899218799;
    TimeValueConverter windowed(kLow, kHigh);
    TimeValueConverter clockConverter, windowedClockConverter(kLow, kHigh);
    LogClock clock(clockConverter), windowedClock(windowedClockConverter);
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string piece = Piece(text.substr(begin, end - begin));
        const TimeValue value = ParseLogTime(piece.c_str());
        if (value < -1)
            Fail("a time value below -1");
        if (!SameFields(LogTimeFields(piece.c_str()), CutFields(piece.c_str())))
            Fail("the fields differ from cutting the columns and atoi");
        if (std::strlen(piece.c_str()) == piece.size() &&
            !SameFields(LogTimeFields(piece.c_str(), piece.size()), CutFields(piece.c_str())))
            Fail("the fields of a piece of known size differ from cutting the columns");
        if (converter.Convert(LogTimeFields(piece.c_str())) != value)
            Fail("the per-day cache disagrees with the plain conversion");
        const TimeValue inWindow = windowed.Convert(LogTimeFields(piece.c_str()));
        if ((value >= kLow && value <= kHigh) ? inWindow != value
                                              : inWindow >= kLow && inWindow <= kHigh)
            Fail("the windowed conversion disagrees with the plain one");
        if (std::strlen(piece.c_str()) == piece.size()) {
            if (clock.Convert(piece.c_str(), piece.size()) != value)
                Fail("the clock's day rule disagrees with the plain conversion");
            if (windowedClock.Convert(piece.c_str(), piece.size()) != inWindow)
                Fail("the clock's day rule disagrees with the windowed conversion");
        }
        if (std::strlen(piece.c_str()) >= 19) {
            std::string changed = piece.substr(0, 19) + "99-99-9999 99:99:99";
            if (ParseLogTime(changed.c_str()) != value)
                Fail("bytes after column 18 changed the value");
        }
        begin = end + (end == text.size());
    }
    return 0;
}
