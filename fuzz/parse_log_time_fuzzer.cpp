// Log timestamps in any bytes and several time zones: the value is -1 or a count of seconds,
// never depends on what follows column 18, and the per-day cache of the scan gives the same value
// as the plain conversion for every piece in a row.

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
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string piece = Piece(text.substr(begin, end - begin));
        const TimeValue value = ParseLogTime(piece.c_str());
        if (value < -1)
            Fail("a time value below -1");
        if (converter.Convert(LogTimeFields(piece.c_str())) != value)
            Fail("the per-day cache disagrees with the plain conversion");
        if (std::strlen(piece.c_str()) >= 19) {
            std::string changed = piece.substr(0, 19) + "99-99-9999 99:99:99";
            if (ParseLogTime(changed.c_str()) != value)
                Fail("bytes after column 18 changed the value");
        }
        begin = end + (end == text.size());
    }
    return 0;
}
