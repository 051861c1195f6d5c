#pragma once

#include <string>

#include "period/outcome.h"

struct CompactionPaths {
    std::string temporary; // drive + directory + "$DIALTLY.TMP"
    std::string backup;    // drive + directory + base name + ".BAK"
    // drive + directory + "$DIALTLY.CPY": the old log's copy on its way to the backup's name,
    // where a file system cannot exchange two names
    std::string copy;
};

CompactionPaths MakeCompactionPaths(const std::string& logPath);

// Reduces the log to its marker lines, keeping the previous log at the backup path. Whatever
// fails, the log's bytes survive at the log path or the backup path.
Outcome CompactLog(const std::string& logPath);
