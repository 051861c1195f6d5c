#include "settings/settings.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/encoding.h"
#include "platform/private_profile.h"
#include "platform/windows_directory.h"

namespace {

// A "\" that is the second byte of a double-byte character does not end the directory.
bool EndsInSeparator(std::string_view directory) {
    const size_t last = SjisFindLastOf(directory, "/\\");
    return last != std::string_view::npos && last + 1 == directory.size();
}

std::string IniFile(const std::string& appName) {
    return appName + ".INI";
}

} // namespace

std::string DefaultLogPath() {
    const std::string directory = GetWindowsDirectoryA();
    if (directory.empty())
        return "Modemlog.txt";
    return directory + (EndsInSeparator(directory) ? "" : "/") + "Modemlog.txt";
}

Settings LoadSettings(const std::string& appName) {
    const std::string defaultLogFile = DefaultLogPath();
    // One reading of the file for every key, so that a save by another instance meanwhile cannot
    // give us half of its rules.
    const PrivateProfileSnapshot profile(IniFile(appName));
    Settings settings;
    settings.savedLogFile = profile.GetString(appName, "LogFile", "");
    settings.logFile = settings.savedLogFile.empty() ? defaultLogFile : settings.savedLogFile;
    const PeriodRules defaults = DefaultPeriodRules();
    PeriodRules& rules = settings.rules;
    rules.m_nStartMonth = profile.GetInt(appName, "StartMonth", defaults.m_nStartMonth);
    rules.m_nStartDay = profile.GetInt(appName, "StartDay", defaults.m_nStartDay);
    rules.m_strStartDay = profile.GetString(appName, "StartDaySpecified", defaults.m_strStartDay);
    rules.m_nEndMonth = profile.GetInt(appName, "EndMonth", defaults.m_nEndMonth);
    rules.m_nEndDay = profile.GetInt(appName, "EndDay", defaults.m_nEndDay);
    rules.m_strEndDay = profile.GetString(appName, "EndDaySpecified", defaults.m_strEndDay);
    return settings;
}

bool SaveSettings(const std::string& appName, const Settings& settings) {
    std::vector<std::pair<std::string, std::string>> keys;
    if (settings.logFile != settings.savedLogFile)
        keys.emplace_back("LogFile", settings.logFile);
    // A number stored the way its writer wrote it ("01", "0x1") and still reading as the rule
    // stays as it stands.
    const PrivateProfileSnapshot profile(IniFile(appName));
    const auto number = [&](const char* key, int32_t value) {
        if (profile.GetInt(appName, key, ~value) != value)
            keys.emplace_back(key, std::to_string(value));
    };
    const PeriodRules& rules = settings.rules;
    number("StartMonth", rules.m_nStartMonth);
    number("StartDay", rules.m_nStartDay);
    keys.emplace_back("StartDaySpecified", rules.m_strStartDay);
    number("EndMonth", rules.m_nEndMonth);
    number("EndDay", rules.m_nEndDay);
    keys.emplace_back("EndDaySpecified", rules.m_strEndDay);
    // One replacement of the file, so that an instance saving at the same time cannot mix its
    // rules with ours.
    return WritePrivateProfileKeys(appName, keys, IniFile(appName));
}
