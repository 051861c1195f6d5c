#pragma once

#include <string>

// "%ldKB" of the log's length rounded up to kilobytes, or "---" when it cannot be opened.
std::string LogSizeText(const std::string& logPath);
