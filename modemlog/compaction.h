#pragma once

#include <string>

#include "period/outcome.h"

struct CompactionPaths {
    std::string temporary; // drive + directory + "$DIALTLY.TMP"
    std::string backup;    // drive + directory + base name + ".BAK"
};

CompactionPaths MakeCompactionPaths(const std::string& logPath);

// Reduces the log to its marker lines, keeping the previous log at the backup path. Whatever
// fails, the log's bytes survive at the log path or the backup path.
Outcome CompactLog(const std::string& logPath);
