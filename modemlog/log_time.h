#pragma once

#include "platform/time_value.h"

// The time value of a log piece's fixed-column timestamp, or -1. Columns past the piece's end read
// as empty fields.
TimeValue ParseLogTime(const char* piece);
