#pragma once

#include <cstdint>
#include <string>

#include "platform/time_value.h"

// The plain reading of the log that the fast scanner must equal: fgets-sized pieces in text mode,
// each tested with strstr. Used only to check the product's results.

// Seconds of connection within [start, end], or -1 when the log cannot be opened.
int64_t ReferenceConnectionTime(const std::string& logPath, TimeValue start, TimeValue end);

// The compacted log's bytes as they land on disk (every line with a marker piece, whole, CR LF),
// or false when the log cannot be opened.
bool ReferenceCompaction(const std::string& logPath, std::string* compacted);
