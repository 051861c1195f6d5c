#include "modemlog/log_time.h"

#include <cstring>

#include "platform/atoi.h"

struct tm LogTimeFields(const char* piece) {
    // Zero-filled, so columns that the piece does not reach read as empty fields.
    char line[256] = {};
    std::memcpy(line, piece, strnlen(piece, sizeof line - 1));

    struct tm local = {};
    line[19] = '\0';
    local.tm_sec = Atoi(line + 17);
    line[16] = '\0';
    local.tm_min = Atoi(line + 14);
    line[13] = '\0';
    local.tm_hour = Atoi(line + 11);
    line[10] = '\0';
    local.tm_year = Atoi(line + 6) - 1900;
    line[5] = '\0';
    local.tm_mday = Atoi(line + 3);
    line[2] = '\0';
    local.tm_mon = Atoi(line) - 1;
    local.tm_isdst = 0;
    return local;
}

TimeValue ParseLogTime(const char* piece) {
    return MakeTimeValue(LogTimeFields(piece));
}
