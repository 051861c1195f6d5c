/*
 * Opens a log just long enough to measure it and formats the size.
 */
#include "modemlog/log_size.h"

#include <cstdint>
#include <cstdio>

#include "platform/text_stream.h"

std::string LogSizeText(const std::string& logPath) {
    TextStream log;
    if (!log.Open(logPath, "rt"))
        return "---";
    const int64_t length = log.Length();
    log.Close();
    if (length < 0)
        return "---";
    char text[32];
    // 1024 bytes give 1KB, 1025 give 2KB.
    std::snprintf(text, sizeof text, "%lldKB", static_cast<long long>((length + 1023) / 1024));
    return text;
}
