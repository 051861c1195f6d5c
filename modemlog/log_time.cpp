#include "modemlog/log_time.h"

#include <cstdint>
#include <cstring>

#include "platform/atoi.h"

namespace {

int Digits(const char* p, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (p[i] - '0');
    return value;
}

// Eight bytes as a word whose lowest byte is the first.
uint64_t Load8(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        word = __builtin_bswap64(word);
    return word;
}

// Whether the bytes of `word` under `digits` (0xFF each) are all ASCII digits: their high nibble
// is 3, and adding 6 leaves it 3. When the first test holds, the addition carries out of no byte.
bool DigitsAt(uint64_t word, uint64_t digits) {
    const uint64_t high = digits & 0xF0F0F0F0F0F0F0F0u, three = digits & 0x3030303030303030u;
    return (word & high) == three && ((word + (digits & 0x0606060606060606u)) & high) == three;
}

// The usual stamp: every field all digits, and no NUL before column 19, with `head` bytes before
// its first NUL. Then each field is exactly what atoi makes of it. Digits are no NUL, so with 19
// bytes there the separators may be anything; columns 0-7, 8-15 and 11-18 are tested a word at a
// time.
bool PlainStamp(const char* piece, size_t head) {
    if (head < 19)
        return false;
    return DigitsAt(Load8(piece), 0xFFFF00FFFF00FFFFu) &&     // MM-DD-YY
           DigitsAt(Load8(piece + 8), 0xFFFF00FFFF00FFFFu) && // YY HH:MM
           DigitsAt(Load8(piece + 11), 0xFFFF00FFFF00FFFFu);  // HH:MM:SS
}

// `head` is how many bytes of the piece come before its NUL, counted up to 19 at least.
struct tm Fields(const char* piece, size_t head) {
    struct tm local = {};
    if (PlainStamp(piece, head)) {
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

} // namespace

struct tm LogTimeFields(const char* piece) {
    return Fields(piece, strnlen(piece, 19));
}

struct tm LogTimeFields(const char* piece, size_t size) {
    return Fields(piece, size);
}

TimeValue ParseLogTime(const char* piece) {
    return MakeTimeValue(LogTimeFields(piece));
}

TimeValue LogClock::Convert(const char* piece, size_t size) {
    if (size < 19)
        return m_converter.Convert(Fields(piece, size));
    const uint64_t head = Load8(piece), date = Load8(piece + 2);
    if (head == m_head && date == m_date && DigitsAt(Load8(piece + 11), 0xFFFF00FFFF00FFFFu)) {
        const int hour = Digits(piece + 11, 2), minute = Digits(piece + 14, 2),
                  second = Digits(piece + 17, 2);
        // Beyond these, the fields carry into the next day.
        if (hour < 24 && minute < 60 && second < 60)
            return static_cast<TimeValue>(m_first + m_step * (hour * 3600 + minute * 60 + second));
    }
    struct tm local = Fields(piece, size);
    const TimeValue value = m_converter.Convert(local);
    m_head = 0;
    if (PlainStamp(piece, size)) {
        local.tm_hour = local.tm_min = local.tm_sec = 0;
        if (m_converter.DayRule(local, &m_first, &m_step)) {
            m_head = head;
            m_date = date;
        }
    }
    return value;
}
