#pragma once

#include <string>

#include "period/period_rules.h"

struct Settings {
    std::string logFile;      // the path in use
    std::string savedLogFile; // "LogFile" as read at start, empty when none was stored
    PeriodRules rules;
};

// The Windows directory, a "/" unless it already ends in "/" or "\", then "Modemlog.txt"; the bare
// "Modemlog.txt" when there is no Windows directory.
std::string DefaultLogPath();

// Reads the seven keys of section `appName` in "<appName>.INI", with their defaults, from one
// reading of the file.
Settings LoadSettings(const std::string& appName);

// Writes the six rules, and "LogFile" only when it differs from the kept copy (case counting).
// False when a key could not be stored, which the caller must tell the user.
[[nodiscard]] bool SaveSettings(const std::string& appName, const Settings& settings);
