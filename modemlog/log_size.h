#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The log's length rounded up to kilobytes, or nothing when it cannot be opened.
std::optional<int64_t> LogSizeKilobytes(const std::string& logPath);

// "%ldKB" of LogSizeKilobytes, or "---" when the log cannot be opened.
std::string LogSizeText(const std::string& logPath);
