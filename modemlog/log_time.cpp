#include "modemlog/log_time.h"

#include <cstring>

#include "platform/atoi.h"

namespace {

bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

int Digits(const char* p, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (p[i] - '0');
    return value;
}

// The usual stamp: every field all digits, and no NUL before column 19. Then each field is
// exactly what atoi makes of it.
bool PlainStamp(const char* piece) {
    if (strnlen(piece, 19) < 19)
        return false;
    bool digits = true;
    for (const int column : {0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 17, 18})
        digits &= IsDigit(piece[column]);
    return digits;
}

} // namespace

struct tm LogTimeFields(const char* piece) {
    struct tm local = {};
    if (PlainStamp(piece)) {
        local.tm_mon = Digits(piece, 2) - 1;
        local.tm_mday = Digits(piece + 3, 2);
        local.tm_year = Digits(piece + 6, 4) - 1900;
        local.tm_hour = Digits(piece + 11, 2);
        local.tm_min = Digits(piece + 14, 2);
        local.tm_sec = Digits(piece + 17, 2);
        local.tm_isdst = 0;
        return local;
    }

    // Zero-filled, so columns that the piece does not reach read as empty fields.
    char line[256] = {};
    std::memcpy(line, piece, strnlen(piece, sizeof line - 1));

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
