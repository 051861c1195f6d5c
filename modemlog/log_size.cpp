/*
 * Measures a log by opening it and asking its length; a failed open and a failed length give the
 * same empty result, shown as dashes.
 */
#include "modemlog/log_size.h"

#include <cstdint>
#include <cstdio>

#include "platform/text_stream.h"

std::optional<int64_t> LogSizeKilobytes(const std::string& logPath) {
    TextStream log;
    if (!log.Open(logPath, "rt"))
        return std::nullopt;
    const int64_t length = log.Length();
    log.Close();
    if (length < 0)
        return std::nullopt;
    // Rounds up: 1 and 1024 bytes give 1, 1025 gives 2, an empty log 0.
    return (length + 1023) / 1024;
}

std::string LogSizeText(const std::string& logPath) {
    const std::optional<int64_t> kilobytes = LogSizeKilobytes(logPath);
    if (!kilobytes)
        return "---";
    char text[32];
    std::snprintf(text, sizeof text, "%lldKB", static_cast<long long>(*kilobytes));
    return text;
}
