#pragma once

#include "platform/time_value.h"

// The time value of a log piece's fixed-column timestamp, or -1. Columns past the piece's end read
// as empty fields.
TimeValue ParseLogTime(const char* piece);

// The broken-down local time that ParseLogTime converts, for callers that convert many in a row.
struct tm LogTimeFields(const char* piece);
// The same for a NUL-terminated piece of `size` bytes, none of them NUL, whose length is known.
struct tm LogTimeFields(const char* piece, size_t size);
